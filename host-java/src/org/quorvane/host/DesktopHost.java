package org.quorvane.host;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.Locale;
import java.util.Properties;
import java.util.TreeMap;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;

/**
 * The host activity of the desktop: what the Android activity does for the game, done
 * locally. Every host method is static, as the native side calls them by class path.
 *
 * Answers that the Android activity gives from its own threads (the sign-in result, the push
 * registration id, the purchase outcome) come from one worker thread here, in request order.
 * The native side hands the entry points that touch screens to its frame loop itself, so
 * calling them from the worker is safe.
 */
public final class DesktopHost {
    // The six native entry points, registered by the native side (RegisterNatives).
    static native void SetData(byte[] key, byte[] value);
    static native void LoginSuccess(boolean finished, boolean success, byte[] text);
    static native void SetButtonEnable(int code);
    static native void SendResult(boolean ok);
    static native void SendReceiptNumber(byte[] receipt);
    static native void SendViewAdUDP();
    // The desktop's own: a short notice over the game (what the device's Play Games shows
    // over it). Registered by the native side when it has it; without it only the log line
    // tells.
    static native void ShowNotice(byte[] text);
    // The desktop's own too: the billing dialog in the game's window (the device's billing
    // sheet). The choice comes back through BillingAnswer.
    static native void ShowBillingDialog(byte[] productId);

    /** Separates the player id and the player name in the sign-in text. */
    static final String SIGN_IN_SEPARATOR = "#@!";
    /** The settings-store key of the push-message option. */
    static final String PUSH_OPTION_KEY = "option_3";

    private static final AtomicLong RECEIPTS = new AtomicLong();
    // Whether the per-call lines are shown (logCall).
    private static final boolean VERBOSE =
            "verbose".equalsIgnoreCase(System.getenv("QUORVANE_LOG_LEVEL"));
    private static ExecutorService worker = newWorker();
    // Answers that come late on purpose (QUORVANE_SIGNIN=slow); cancelled by stop().
    private static ScheduledExecutorService delayed = newDelayed();
    private static volatile boolean signedIn;
    private static final DesktopPlayGames PLAY_GAMES = new DesktopPlayGames(ConfigFolder.path());

    private DesktopHost() {}

    // --- lifecycle: called by the native side when the JVM starts and before it ends ----

    /**
     * The activity's start: delivers the device facts and the application version at once on
     * the calling thread, before the title screen reads them, and then, when push messages
     * are on, the push registration id from the worker, which then warms up (warmUp).
     */
    public static void start() {
        synchronized (DesktopHost.class) {
            if (worker.isShutdown()) {
                worker = newWorker();
            }
            if (delayed.isShutdown()) {
                delayed = newDelayed();
            }
        }
        Properties version = versionSettings();
        deliver("OS", "Linux");
        deliver("BUILD_VERSION", System.getProperty("os.version", ""));
        deliver("BUILD_MODEL", "Desktop " + System.getProperty("os.arch", ""));
        deliver("LANGUAGE", deviceLanguage());
        deliver("APP_VERSION_NAME", version.getProperty("app.version.name", ""));
        deliver("APP_VERSION_CODE", version.getProperty("app.version.code", ""));
        if (ConfigFolder.settingsBool(PUSH_OPTION_KEY, true)) {
            submit(new PushIdDelivery());
        }
        submit(new WarmUp());
    }

    /**
     * Readies in the JVM what the game's first calls will use, so that they answer as fast as
     * later ones: the machinery of the first lambda and the first text put together, the
     * random source of new identifiers, the reading and writing of the Play Games records
     * (done in memory). It reads the config folder but writes nothing there and changes no
     * state of the host: a call after it does what it would have done without it. The start
     * hands it to the worker, while the logo shows.
     */
    public static void warmUp() {
        Runnable first = () -> {};
        first.run();
        String text = "warm-up " + RECEIPTS.get() + SIGN_IN_SEPARATOR + signedIn;
        ConfigFolder.readyRandom();
        try {
            Properties records = new Properties();
            records.setProperty(text, Long.toString(text.length()));
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            records.store(out, "warm-up");
            records.load(new ByteArrayInputStream(out.toByteArray()));
            new TreeMap<>(records).entrySet();
            Files.exists(ConfigFolder.path().resolve(DesktopPlayGames.LEADERBOARDS_FILE));
            NoticeWords.names();
        } catch (IOException e) {
            log("warm-up: " + e.getMessage());
        }
    }

    /** Waits until every answer asked for so far has been delivered. */
    public static void awaitIdle() {
        try {
            worker.submit(() -> {}).get();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } catch (ExecutionException e) {
            throw new IllegalStateException(e);
        }
    }

    /**
     * Delivers the answers still pending and ends the worker, so that no host thread calls a
     * native entry point while the native side shuts down.
     */
    public static void stop() {
        delayed.shutdownNow();
        worker.shutdown();
        try {
            worker.awaitTermination(Long.MAX_VALUE, TimeUnit.NANOSECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    // --- Play Games -------------------------------------------------------------------

    /** How long a slow sign-in takes: past the game's 10-second wait. */
    static final long SLOW_SIGN_IN_MILLIS = 12_000;

    /**
     * Signs in locally: a stable player id from the config folder and the account name.
     * QUORVANE_SIGNIN tries the failure paths: "fail" answers every attempt with a failure,
     * "slow" answers after 12 seconds.
     */
    public static void GPGSSignIn() {
        String mode = System.getenv("QUORVANE_SIGNIN");
        if ("fail".equals(mode)) {
            log("GPGSSignIn failing (QUORVANE_SIGNIN=fail)");
            submit(DesktopHost::signInFailed);
        } else if ("slow".equals(mode)) {
            log("GPGSSignIn answering in " + SLOW_SIGN_IN_MILLIS + " ms (QUORVANE_SIGNIN=slow)");
            delayed.schedule(() -> submit(DesktopHost::signInNow), SLOW_SIGN_IN_MILLIS,
                             TimeUnit.MILLISECONDS);
        } else {
            submit(DesktopHost::signInNow);
        }
    }

    public static void GPGSSignOut() {
        signedIn = false;
        logCall("GPGSSignOut");
    }

    public static boolean isSignedIn() {
        return signedIn;
    }

    // Scores and achievements are kept in the config folder and shown as the device shows
    // them: a notice over the game and a log line, which a normal run shows too.
    public static void submitScore(String leaderboardId, int score) {
        playGames(() -> PLAY_GAMES.submitScore(leaderboardId, score));
    }

    public static void unlockAchievement(String achievementId) {
        playGames(() -> PLAY_GAMES.unlockAchievement(achievementId));
    }

    public static void incrementAchievement(String achievementId, int steps) {
        playGames(() -> PLAY_GAMES.incrementAchievement(achievementId, steps));
    }

    public static void showLeaderboards() {
        playGames(() -> PLAY_GAMES.leaderboards(null));
    }

    public static void showLeaderboard(String leaderboardId) {
        playGames(() -> PLAY_GAMES.leaderboards(leaderboardId));
    }

    public static void showAchievements() {
        playGames(PLAY_GAMES::achievements);
    }

    // --- billing ---------------------------------------------------------------------

    // Whether the game shows a window, where purchases are then asked (useBillingDialog).
    private static volatile boolean billingInWindow;
    // The product whose dialog awaits the player's answer; null when none does.
    private static String askedProduct;

    /**
     * Called by the native side once it knows its surface: in a window, purchases are asked
     * in the billing dialog there; offscreen or headless, QUORVANE_BILLING answers them.
     */
    public static void useBillingDialog(boolean inWindow) {
        billingInWindow = inWindow;
    }

    /**
     * The local billing flow: one answer per purchase, a receipt and then the outcome, or
     * only the outcome for a declined purchase. QUORVANE_BILLING decides: "accept" or
     * "decline" answer at once; "dialog" asks in the billing dialog even offscreen; unset,
     * the dialog is asked in a window and the purchase accepted otherwise. An empty product
     * id is always declined. The result is the one the platform's billing start gives:
     * whether the flow started.
     */
    public static boolean InAppBuyItem(String productId) {
        final String mode = System.getenv("QUORVANE_BILLING");
        final boolean unset = mode == null || mode.isEmpty();
        if (!productId.isEmpty() && ("dialog".equals(mode) || (unset && billingInWindow))) {
            synchronized (DesktopHost.class) {
                askedProduct = productId;
            }
            try {
                ShowBillingDialog(utf8(productId));
                logCall("InAppBuyItem", productId, "asked in the window");
                return true;
            } catch (UnsatisfiedLinkError e) {
                // A native side without the dialog: the purchase is answered as headless.
                synchronized (DesktopHost.class) {
                    askedProduct = null;
                }
            }
        }
        final boolean approve = !productId.isEmpty() && !"decline".equals(mode);
        logCall("InAppBuyItem", productId, approve ? "approved" : "declined");
        submit(() -> answerPurchase(productId, approve));
        return true;
    }

    /** The player's choice in the billing dialog: the purchase is answered as the device does. */
    public static void BillingAnswer(boolean confirmed) {
        final String productId;
        synchronized (DesktopHost.class) {
            productId = askedProduct;
            askedProduct = null;
        }
        if (productId == null) {
            log("BillingAnswer without a purchase asked");
            return;
        }
        logCall("InAppBuyItem", productId, confirmed ? "approved" : "declined", "in the window");
        submit(() -> answerPurchase(productId, confirmed));
    }

    private static void answerPurchase(String productId, boolean approve) {
        if (approve) {
            String receipt = "DESKTOP." + productId + "." + System.currentTimeMillis() + "."
                             + RECEIPTS.incrementAndGet();
            SendReceiptNumber(utf8(receipt));
        }
        SendResult(approve);
    }

    // --- device -----------------------------------------------------------------------

    /**
     * Shares the text the way a desktop shares: on standard output, one line in UTF-8 (the
     * game's texts are UTF-8 whatever the locale's charset).
     */
    public static void shareSendMsg(String text) {
        byte[] line = utf8(text + "\n");
        System.out.write(line, 0, line.length);
        System.out.flush();
        notice("Shared: " + text, NoticeWords.forGame().shared(text));
        // The share sheet has closed: the device's host gives the result screen its buttons
        // back with this code.
        submit(() -> SetButtonEnable(10000));
    }

    public static void KeepScreen(boolean on) {
        logCall("KeepScreen", on);
    }

    public static void setVibrate() {
        logCall("setVibrate");
    }

    // The store page stands for a page the device would open, so its line always shows.
    public static void showReview() {
        log("showReview");
        // The review page has no page here; its end is reported as the device's host does,
        // so the ready screen that asked gets its buttons back.
        submit(() -> SetButtonEnable(11000));
    }

    public static void SetNotify(boolean on) {
        logCall("SetNotify", on);
        if (on) {
            submit(DesktopHost::deliverPushId);
        }
    }

    // The desktop shows no advertisements; an Android host reports a view with SendViewAdUDP.
    public static void showAd() {
        logCall("showAd");
    }

    public static void hideAd() {
        logCall("hideAd");
    }

    public static void showFullAds() {
        logCall("showFullAds");
    }

    // --- helpers ----------------------------------------------------------------------

    // The start runs on the game's thread before its first frame, so what it needs is written
    // as plain classes: the JVM's first lambda (its method-handle machinery) is bootstrapped
    // by the warm-up on the worker instead.

    /** The host's daemon threads, by name. */
    private static final class HostThreads implements ThreadFactory {
        private final String name;

        HostThreads(String name) {
            this.name = name;
        }

        @Override
        public Thread newThread(Runnable task) {
            Thread thread = new Thread(task, name);
            thread.setDaemon(true);
            return thread;
        }
    }

    /** A task of the worker whose failure is logged and does not end the worker. */
    private static final class Guarded implements Runnable {
        private final Runnable task;

        Guarded(Runnable task) {
            this.task = task;
        }

        @Override
        public void run() {
            try {
                task.run();
            } catch (RuntimeException e) {
                log("worker failed: " + e);
            }
        }
    }

    /** The push registration id, delivered from the worker. */
    private static final class PushIdDelivery implements Runnable {
        @Override
        public void run() {
            deliverPushId();
        }
    }

    /** The warm-up, on the worker. */
    private static final class WarmUp implements Runnable {
        @Override
        public void run() {
            warmUp();
        }
    }

    private static ExecutorService newWorker() {
        return Executors.newSingleThreadExecutor(new HostThreads("quorvane-host"));
    }

    private static void submit(Runnable task) {
        worker.execute(new Guarded(task));
    }

    private static ScheduledExecutorService newDelayed() {
        return Executors.newSingleThreadScheduledExecutor(new HostThreads("quorvane-host-delayed"));
    }

    private static void signInFailed() {
        signedIn = false;
        LoginSuccess(true, false, new byte[0]);
    }

    private static void signInNow() {
        String id;
        try {
            id = ConfigFolder.stableId("player-id", "g");
        } catch (IOException e) {
            log("GPGSSignIn failed: " + e.getMessage());
            signInFailed();
            return;
        }
        signedIn = true;
        LoginSuccess(true, true, utf8(id + SIGN_IN_SEPARATOR + playerName()));
    }

    private static void deliverPushId() {
        try {
            deliver("GCM_REG_ID", ConfigFolder.stableId("push-id", "desktop:"));
        } catch (IOException e) {
            log("push registration failed: " + e.getMessage());
        }
    }

    private static String playerName() {
        String name = System.getenv("QUORVANE_PLAYER_NAME");
        if (name != null && !name.isEmpty()) {
            return name;
        }
        return System.getProperty("user.name", "Player");
    }

    private static String deviceLanguage() {
        String language = Locale.getDefault().getLanguage();
        return language.isEmpty() ? "en" : language;
    }

    private static Properties versionSettings() {
        Properties settings = new Properties();
        try (InputStream in = DesktopHost.class.getResourceAsStream("host.properties")) {
            if (in != null) {
                settings.load(in);
            }
        } catch (IOException e) {
            log("host.properties unreadable: " + e.getMessage());
        }
        return settings;
    }

    /** A Play Games step whose notice (null for none) is shown and logged. */
    private interface PlayGamesStep {
        DesktopPlayGames.Told run() throws IOException;
    }

    /**
     * Runs the step on the worker, as the device's Play Games does its work off the game's
     * thread: the game's frame never waits for the files (the first write, with the JVM's
     * classes still to load, takes tens of milliseconds), the steps keep their order, and
     * stop() finishes every step asked for before the game ends.
     */
    private static void playGames(PlayGamesStep step) {
        submit(() -> {
            try {
                DesktopPlayGames.Told told = step.run();
                if (told != null) {
                    notice(told.logLine, told.notice);
                }
            } catch (IOException e) {
                log("Play Games record unwritable: " + e.getMessage());
            }
        });
    }

    /**
     * The line in the log (in English, naming identifiers), and the notice over the game (in
     * the game's language) when the native side shows one.
     */
    private static void notice(String logLine, String text) {
        log(logLine);
        try {
            ShowNotice(utf8(text));
        } catch (UnsatisfiedLinkError e) {
            // A native side without notices: the log line is the notice.
        }
    }

    private static void deliver(String key, String value) {
        SetData(utf8(key), utf8(value));
    }

    private static byte[] utf8(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    private static void log(String line) {
        System.err.println("DesktopHost " + line);
    }

    /**
     * A line for each call the game makes (vibration, keep-screen, leaderboards...): detail
     * that only a verbose run shows, the log level the program hands down through
     * QUORVANE_LOG_LEVEL. A normal run keeps the terminal for the lines a player needs.
     */
    private static void logCall(String call, Object... details) {
        if (!VERBOSE) {
            return;  // the line is not even put together: a quiet run spends nothing on it
        }
        StringBuilder line = new StringBuilder(call);
        for (Object detail : details) {
            line.append(' ').append(detail);
        }
        log(line.toString());
    }
}
