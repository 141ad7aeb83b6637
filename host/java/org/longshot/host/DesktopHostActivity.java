package org.longshot.host;

import java.util.ArrayList;
import java.util.List;

/**
 * The host activity of a desktop run: it offers every method and field the game asks for,
 * records each call, and answers rewarded videos as the system properties say:
 * {@code longshot.rewardAnswer} (reward, fail or never) after {@code longshot.rewardDelayMillis}
 * on a thread of its own (at once, on the caller's thread, when 0).
 */
public class DesktopHostActivity {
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

    public void ADShowKaiPing() { record("ADShowKaiPing", null); }
    public void ADShowBanner() { record("ADShowBanner", null); }
    public void ADShowNative() { record("ADShowNative", null); }
    public void ADShowNative_IntervalTime() { record("ADShowNative_IntervalTime", null); }
    public void ADShowNative_IntervalNumber() { record("ADShowNative_IntervalNumber", null); }
    public void ADShowChaPing() { record("ADShowChaPing", null); }
    public void ADShowQuit() { record("ADShowQuit", null); }
    public void MoreExciting() { record("MoreExciting", null); }
    public void ADShowMobileType() { record("ADShowMobileType", null); }
    public void YinSiZhengCe() { record("YinSiZhengCe", null); }
    public void SignOutOnlyAccount() { record("SignOutOnlyAccount", null); }
    public void DisableShowBanner() { record("DisableShowBanner", null); }
    public void EnableShowBanner() { record("EnableShowBanner", null); }
    public void DestroyNativeAd() { record("DestroyNativeAd", null); }

    public void CloseAD() {
        record("CloseAD", null);
        EnableAD = false;
    }

    public void OpenAD() {
        record("OpenAD", null);
        EnableAD = true;
    }

    public void ADShowReward(String award) {
        record("ADShowReward", award);
        final String result;
        switch (rewardAnswer) {
            case "never": return;
            case "fail": result = "fail"; break;
            default: result = "Reward"; break;
        }
        if (rewardDelayMillis <= 0) {
            Player.sendMessage("AdEmpty", "ReceiveRewardFromAndroid", result);
            return;
        }
        // A real host plays the video on its own threads and reports when it ends.
        Thread video = new Thread(() -> {
            try {
                Thread.sleep(rewardDelayMillis);
            } catch (InterruptedException e) {
                return;
            }
            Player.sendMessage("AdEmpty", "ReceiveRewardFromAndroid", result);
        }, "rewarded video");
        video.setDaemon(true);
        video.start();
    }
}
