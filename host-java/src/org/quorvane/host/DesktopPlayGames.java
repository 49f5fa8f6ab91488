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
 * outlive the run and the player can look at them. Each change answers with the short notice
 * the device would show.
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

    /** Keeps the score when it beats the best one; the notice says which it was. */
    synchronized String submitScore(String leaderboardId, long score) throws IOException {
        Properties scores = read(LEADERBOARDS_FILE);
        long best = parseLong(scores.getProperty(leaderboardId), Long.MIN_VALUE);
        if (score > best) {
            scores.setProperty(leaderboardId, Long.toString(score));
            write(LEADERBOARDS_FILE, scores);
            return "New best score " + score + " on leaderboard " + leaderboardId;
        }
        return "Score " + score + " submitted to leaderboard " + leaderboardId + " (best "
               + best + ")";
    }

    /** Unlocks once; a second unlock changes nothing and shows nothing new. */
    synchronized String unlockAchievement(String achievementId) throws IOException {
        Properties achievements = read(ACHIEVEMENTS_FILE);
        if (UNLOCKED.equals(achievements.getProperty(achievementId))) {
            return null;
        }
        achievements.setProperty(achievementId, UNLOCKED);
        write(ACHIEVEMENTS_FILE, achievements);
        return "Achievement unlocked: " + achievementId;
    }

    /** Adds steps to an incremental achievement that is not unlocked yet. */
    synchronized String incrementAchievement(String achievementId, int steps) throws IOException {
        Properties achievements = read(ACHIEVEMENTS_FILE);
        String current = achievements.getProperty(achievementId);
        if (UNLOCKED.equals(current) || steps <= 0) {
            return null;
        }
        long total = parseLong(current, 0) + steps;
        achievements.setProperty(achievementId, Long.toString(total));
        write(ACHIEVEMENTS_FILE, achievements);
        return "Achievement " + achievementId + ": " + total + " steps";
    }

    /** The best score of every leaderboard (or of one), as the leaderboard page lists them. */
    synchronized String leaderboards(String onlyId) throws IOException {
        return listing("Leaderboards", read(LEADERBOARDS_FILE), onlyId);
    }

    synchronized String achievements() throws IOException {
        return listing("Achievements", read(ACHIEVEMENTS_FILE), null);
    }

    private static String listing(String title, Properties entries, String onlyId) {
        StringBuilder text = new StringBuilder(title).append(':');
        int shown = 0;
        for (var entry : new TreeMap<>(entries).entrySet()) {
            if (onlyId == null || onlyId.equals(entry.getKey())) {
                text.append(' ').append(entry.getKey()).append(' ').append(entry.getValue())
                        .append(';');
                ++shown;
            }
        }
        if (shown == 0) {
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
