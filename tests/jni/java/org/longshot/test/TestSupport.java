package org.longshot.test;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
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

    /**
     * The public instance methods of the current activity that return nothing, as "name()" or
     * "name(String)" (any other parameter list spelled out), sorted.
     */
    public static String[] hostMethods() {
        List<String> out = new ArrayList<>();
        for (Method m : Player.currentActivity.getClass().getMethods()) {
            if (m.getDeclaringClass() == Object.class || Modifier.isStatic(m.getModifiers())
                    || m.getReturnType() != void.class) continue;
            StringBuilder name = new StringBuilder(m.getName()).append('(');
            Class<?>[] types = m.getParameterTypes();
            for (int i = 0; i < types.length; ++i)
                name.append(i == 0 ? "" : ",").append(types[i].getSimpleName());
            out.add(name.append(')').toString());
        }
        Collections.sort(out);
        return out.toArray(new String[0]);
    }

    /**
     * Sends {@code each} messages from each of {@code threads} Java threads at once, without
     * pause, and waits for them all.
     */
    public static void flood(int threads, int each, String target, String op) throws Exception {
        List<Thread> senders = new ArrayList<>();
        for (int t = 0; t < threads; ++t) {
            final int thread = t;
            senders.add(new Thread(() -> {
                for (int i = 0; i < each; ++i) Player.sendMessage(target, op, thread + ":" + i);
            }, "flood " + t));
        }
        for (Thread t : senders) t.start();
        for (Thread t : senders) t.join();
    }
}
