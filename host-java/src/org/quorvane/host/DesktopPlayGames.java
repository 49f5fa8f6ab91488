package org.quorvane.host;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Properties;
import java.util.TreeMap;

/**
 * Play Games on the desktop: the leaderboard scores and achievements the game reports are
 * kept in the config folder as a device's Play Games account would keep them (the best score
 * of each leaderboard, each achievement's unlocking and its incremental steps), so that they
 * outlive the run and the player can look at them. Each change answers with what the device
 * would tell: a log line naming the identifiers, and the short notice in the game's language
 * (NoticeWords).
 *
 * Files: leaderboards.properties (id = best score) and achievements.properties (id =
 * "unlocked" or the steps so far), written whole through a temporary file and a rename, so a
 * crash never leaves half a file.
 */
final class DesktopPlayGames {
    static final String LEADERBOARDS_FILE = "leaderboards.properties";
    static final String ACHIEVEMENTS_FILE = "achievements.properties";
    static final String UNLOCKED = "unlocked";

    private final Path folder;

    DesktopPlayGames(Path folder) {
        this.folder = folder;
    }

    /** What a step tells: the log line (with the identifiers) and the notice a player reads. */
    static final class Told {
        final String logLine;
        final String notice;

        Told(String logLine, String notice) {
            this.logLine = logLine;
            this.notice = notice;
        }
    }

    /** Keeps the score when it beats the best one; the notice says which it was. */
    synchronized Told submitScore(String leaderboardId, long score) throws IOException {
        NoticeWords words = NoticeWords.forGame();
        Properties scores = read(LEADERBOARDS_FILE);
        long best = parseLong(scores.getProperty(leaderboardId), Long.MIN_VALUE);
        if (score > best) {
            scores.setProperty(leaderboardId, Long.toString(score));
            write(LEADERBOARDS_FILE, scores);
            return new Told("New best score " + score + " on leaderboard " + leaderboardId,
                            words.newBestScore(leaderboardId, score));
        }
        return new Told("Score " + score + " submitted to leaderboard " + leaderboardId
                                + " (best " + best + ")",
                        words.scoreSubmitted(leaderboardId, score, best));
    }

    /** Unlocks once; a second unlock changes nothing and shows nothing new. */
    synchronized Told unlockAchievement(String achievementId) throws IOException {
        Properties achievements = read(ACHIEVEMENTS_FILE);
        if (UNLOCKED.equals(achievements.getProperty(achievementId))) {
            return null;
        }
        achievements.setProperty(achievementId, UNLOCKED);
        write(ACHIEVEMENTS_FILE, achievements);
        return new Told("Achievement unlocked: " + achievementId,
                        NoticeWords.forGame().achievementUnlocked(achievementId));
    }

    /** Adds steps to an incremental achievement that is not unlocked yet. */
    synchronized Told incrementAchievement(String achievementId, int steps) throws IOException {
        Properties achievements = read(ACHIEVEMENTS_FILE);
        String current = achievements.getProperty(achievementId);
        if (UNLOCKED.equals(current) || steps <= 0) {
            return null;
        }
        long total = parseLong(current, 0) + steps;
        achievements.setProperty(achievementId, Long.toString(total));
        write(ACHIEVEMENTS_FILE, achievements);
        return new Told("Achievement " + achievementId + ": " + total + " steps",
                        NoticeWords.forGame().achievementSteps(achievementId, total));
    }

    /** The best score of every leaderboard (or of one), as the leaderboard page lists them. */
    synchronized Told leaderboards(String onlyId) throws IOException {
        TreeMap<String, String> shown = only(read(LEADERBOARDS_FILE), onlyId);
        return new Told(listing("Leaderboards", shown),
                        NoticeWords.forGame().leaderboards(shown));
    }

    synchronized Told achievements() throws IOException {
        TreeMap<String, String> shown = only(read(ACHIEVEMENTS_FILE), null);
        return new Told(listing("Achievements", shown),
                        NoticeWords.forGame().achievements(shown));
    }

    /** The entries in identifier order, or the one entry of onlyId (when not null). */
    private static TreeMap<String, String> only(Properties entries, String onlyId) {
        TreeMap<String, String> shown = new TreeMap<>();
        for (String id : entries.stringPropertyNames()) {
            if (onlyId == null || onlyId.equals(id)) {
                shown.put(id, entries.getProperty(id));
            }
        }
        return shown;
    }

    private static String listing(String title, TreeMap<String, String> entries) {
        StringBuilder text = new StringBuilder(title).append(':');
        for (var entry : entries.entrySet()) {
            text.append(' ').append(entry.getKey()).append(' ').append(entry.getValue())
                    .append(';');
        }
        if (entries.isEmpty()) {
            text.append(" none yet");
        }
        return text.toString();
    }

    private Properties read(String name) throws IOException {
        Properties entries = new Properties();
        Path file = folder.resolve(name);
        if (Files.exists(file)) {
            try (InputStream in = Files.newInputStream(file)) {
                entries.load(in);
            }
        }
        return entries;
    }

    private void write(String name, Properties entries) throws IOException {
        Files.createDirectories(folder);
        Path file = folder.resolve(name);
        Path temporary = folder.resolve(name + ".tmp");
        try (OutputStream out = Files.newOutputStream(temporary)) {
            entries.store(out, "kept by the desktop host's Play Games");
        }
        Files.move(temporary, file, StandardCopyOption.REPLACE_EXISTING,
                   StandardCopyOption.ATOMIC_MOVE);
    }

    private static long parseLong(String text, long fallback) {
        if (text == null) {
            return fallback;
        }
        try {
            return Long.parseLong(text.trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }
}
