package org.longshot.test;

/** An activity whose every method throws. */
public class ThrowingActivity {
    public static String platformName = "MI";
    public boolean EnableAD = false;

    public void ADShowNative() { throw new IllegalStateException("the native advertisement broke"); }
    public void ADShowReward(String award) { throw new RuntimeException("no video for " + award); }
}
