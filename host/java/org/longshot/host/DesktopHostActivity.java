package org.longshot.host;

import java.util.ArrayList;
import java.util.List;

/**
 * The host activity of a desktop run: it offers every method and field the game asks for (the
 * methods are written from the game's table, {@link HostMethods}), records each call, and
 * answers rewarded videos as the system properties say: {@code longshot.rewardAnswer} (reward, fail or never) after {@code longshot.rewardDelayMillis}
 * on a thread of its own (at once, on the caller's thread, when 0).
 */
public class DesktopHostActivity extends HostMethods {
    public static String platformName = System.getProperty("longshot.platformName", "VIVO");

    public boolean EnableAD =
            Boolean.parseBoolean(System.getProperty("longshot.enableAD", "true"));
    public String rewardAnswer = System.getProperty("longshot.rewardAnswer", "reward");
    public long rewardDelayMillis = Long.getLong("longshot.rewardDelayMillis", 0L);

    private final boolean verbose = Boolean.getBoolean("longshot.verbose");
    private final List<String> methods = new ArrayList<>();
    private final List<String> args = new ArrayList<>();

    /** Makes a new activity the player's current one. */
    public static DesktopHostActivity launch() {
        DesktopHostActivity activity = new DesktopHostActivity();
        Player.currentActivity = activity;
        return activity;
    }

    /** The methods called so far, in order. */
    public synchronized String[] calledMethods() {
        return methods.toArray(new String[0]);
    }

    /** The argument of each call so far (null for none). */
    public synchronized String[] calledArgs() {
        return args.toArray(new String[0]);
    }

    private void record(String method, String arg) {
        synchronized (this) {
            methods.add(method);
            args.add(arg);
        }
        if (verbose) System.err.println("host activity: " + method + (arg == null ? "" : " " + arg));
    }

    /** Every host method of the game's table arrives here (see {@link HostMethods}). */
    @Override
    protected void request(String method, String arg, String standIn, String reply) {
        record(method, arg);
        switch (standIn) {
            case "adsOff": EnableAD = false; break;
            case "adsOn": EnableAD = true; break;
            case "rewardedVideo": answer(reply); break;
            default: break;
        }
    }

    private void answer(String reply) {
        final String result;
        switch (rewardAnswer) {
            case "never": return;
            case "fail": result = "fail"; break;
            default: result = "Reward"; break;
        }
        if (rewardDelayMillis <= 0) {
            Player.sendMessage(REPLY_OBJECT, reply, result);
            return;
        }
        // A real host plays the video on its own threads and reports when it ends.
        Thread video = new Thread(() -> {
            try {
                Thread.sleep(rewardDelayMillis);
            } catch (InterruptedException e) {
                return;
            }
            Player.sendMessage(REPLY_OBJECT, reply, result);
        }, "rewarded video");
        video.setDaemon(true);
        video.start();
    }
}
