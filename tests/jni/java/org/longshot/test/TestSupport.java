package org.longshot.test;

import org.longshot.host.DesktopHostActivity;
import org.longshot.host.Player;

/** What the bridge tests ask of the Java side. */
public final class TestSupport {
    private TestSupport() {}

    /** Makes a new object of class {@code name} the current activity (null: none). */
    public static void use(String name) throws Exception {
        Player.currentActivity =
                name == null ? null : Class.forName(name).getDeclaredConstructor().newInstance();
    }

    public static void setPlatformName(String name) { DesktopHostActivity.platformName = name; }

    public static void setRewardDelay(long millis) {
        ((DesktopHostActivity) Player.currentActivity).rewardDelayMillis = millis;
    }

    /** Sends a message from a new Java thread and waits for that thread to end. */
    public static void sendFromThread(String target, String op, String arg) throws Exception {
        Thread t = new Thread(() -> Player.sendMessage(target, op, arg), "test sender");
        t.start();
        t.join();
    }
}
