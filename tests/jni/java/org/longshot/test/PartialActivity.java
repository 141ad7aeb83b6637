package org.longshot.test;

/** An activity that offers only some of the host methods. */
public class PartialActivity {
    public static String platformName = null;
    public int calls = 0;

    public void ADShowNative() { calls++; }
    public void ADShowChaPing() { calls++; }
}
