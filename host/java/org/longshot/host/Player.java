package org.longshot.host;

/**
 * The engine's player class: it holds the activity the game runs in, and carries messages from
 * the activity back to the game.
 */
public final class Player {
    /** The activity the game runs in; the game reads it anew at every call. */
    public static volatile Object currentActivity;

    private Player() {}

    /**
     * Asks the game to run operation {@code op} with {@code arg} on its scene object named
     * {@code target}. Safe from any thread: the game delivers it on its main thread at its next
     * frame. The game registers this method when it starts.
     */
    public static native void sendMessage(String target, String op, String arg);
}
