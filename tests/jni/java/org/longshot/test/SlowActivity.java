package org.longshot.test;

/** A host whose native advertisement keeps the caller waiting, as a host doing its work there. */
public class SlowActivity {
    public static String platformName = "VIVO";
    public boolean EnableAD = true;

    public void ADShowNative() throws InterruptedException { Thread.sleep(400); }
    public void ADShowChaPing() {}
}
