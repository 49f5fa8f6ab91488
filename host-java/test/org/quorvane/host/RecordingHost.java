package org.quorvane.host;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * The host the tests run against: every host method records its name and arguments, in call
 * order, as "name(arg1,arg2)". Besides the host methods it has one probe method for each
 * call form of the native caller that no host method uses, and it can call the native entry
 * points from a thread of its own.
 */
public final class RecordingHost {
    static native void SetData(byte[] key, byte[] value);
    static native void LoginSuccess(boolean finished, boolean success, byte[] text);
    static native void SetButtonEnable(int code);
    static native void SendResult(boolean ok);
    static native void SendReceiptNumber(byte[] receipt);
    static native void SendViewAdUDP();

    private static final List<String> LOG = new ArrayList<>();
    private static volatile boolean signedInAnswer;

    private RecordingHost() {}

    // --- reading and resetting the log ------------------------------------------------

    /** The log in UTF-8: one line per call, each ended by "\n". */
    public static synchronized byte[] logUtf8() {
        StringBuilder text = new StringBuilder();
        for (String line : LOG) {
            text.append(line).append('\n');
        }
        return text.toString().getBytes(StandardCharsets.UTF_8);
    }

    public static synchronized void clear() {
        LOG.clear();
    }

    public static void setSignedInAnswer(boolean answer) {
        signedInAnswer = answer;
    }

    static synchronized void record(String call) {
        LOG.add(call);
    }

    // --- host methods -----------------------------------------------------------------

    public static void GPGSSignIn() { record("GPGSSignIn()"); }
    public static void GPGSSignOut() { record("GPGSSignOut()"); }
    public static boolean isSignedIn() {
        record("isSignedIn()");
        return signedInAnswer;
    }
    public static void submitScore(String id, int score) {
        record("submitScore(" + id + "," + score + ")");
    }
    public static void unlockAchievement(String id) { record("unlockAchievement(" + id + ")"); }
    public static void incrementAchievement(String id, int steps) {
        record("incrementAchievement(" + id + "," + steps + ")");
    }
    public static void showLeaderboards() { record("showLeaderboards()"); }
    public static void showLeaderboard(String id) { record("showLeaderboard(" + id + ")"); }
    public static void showAchievements() { record("showAchievements()"); }
    public static void shareSendMsg(String text) { record("shareSendMsg(" + text + ")"); }
    /** Answers true, which the native side ignores. */
    public static boolean InAppBuyItem(String productId) {
        record("InAppBuyItem(" + productId + ")");
        return true;
    }
    public static void KeepScreen(boolean on) { record("KeepScreen(" + on + ")"); }
    public static void setVibrate() { record("setVibrate()"); }
    public static void showReview() { record("showReview()"); }
    public static void showAd() { record("showAd()"); }
    public static void hideAd() { record("hideAd()"); }
    public static void showFullAds() { record("showFullAds()"); }
    public static void SetNotify(boolean on) { record("SetNotify(" + on + ")"); }

    // --- probes of the call forms no host method uses ---------------------------------

    /** The number of code points, which tells whether a 4-byte character arrived whole. */
    public static int probeCodePoints(String text) {
        record("probeCodePoints(" + text + ")");
        return text.codePointCount(0, text.length());
    }
    public static int probeTextFlag(String text, boolean negate) {
        record("probeTextFlag(" + text + "," + negate + ")");
        return negate ? -text.length() : text.length();
    }
    public static void probeTextFlagVoid(String text, boolean flag) {
        record("probeTextFlagVoid(" + text + "," + flag + ")");
    }
    public static void probeInt(int value) { record("probeInt(" + value + ")"); }
    public static void probeFloat(float value) { record("probeFloat(" + value + ")"); }
    public static float probeFloatAnswer() {
        record("probeFloatAnswer()");
        return 2.5f;
    }
    /** Records the bits as an unsigned number; true for an even number. */
    public static boolean probeUnsigned(int bits) {
        record("probeUnsigned(" + Integer.toUnsignedString(bits) + ")");
        return bits % 2 == 0;
    }
    public static boolean probeHasText(String text) {
        record("probeHasText(" + text + ")");
        return !text.isEmpty();
    }
    /** Records the name of the thread the call runs on. */
    public static void probeThread() {
        record("probeThread(" + Thread.currentThread().getName() + ")");
    }
    /** Throws, as a faulty host method would. */
    public static int probeThrows(String text) {
        record("probeThrows(" + text + ")");
        throw new IllegalStateException("probe");
    }

    // --- entry points called from a host thread ---------------------------------------

    /** Calls SetButtonEnable(code) from a new thread and waits for that thread to end. */
    public static void setButtonEnableFromThread(int code) throws InterruptedException {
        runOnThread(() -> SetButtonEnable(code));
    }

    /** Calls LoginSuccess from a new thread and waits for that thread to end. */
    public static void loginSuccessFromThread(boolean finished, boolean success, String text)
            throws InterruptedException {
        runOnThread(() -> LoginSuccess(finished, success, text.getBytes(StandardCharsets.UTF_8)));
    }

    /** Calls SetData from a new thread and waits for that thread to end. */
    public static void setDataFromThread(String key, String value) throws InterruptedException {
        runOnThread(() -> SetData(key.getBytes(StandardCharsets.UTF_8),
                                  value.getBytes(StandardCharsets.UTF_8)));
    }

    /** Calls SetData with null arrays, as a careless host might. */
    public static void setDataNull() { SetData(null, null); }

    private static void runOnThread(Runnable task) throws InterruptedException {
        Thread thread = new Thread(task, "recording-host");
        thread.start();
        thread.join();
    }
}
