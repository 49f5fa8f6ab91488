package org.quorvane.host;

import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.util.Locale;
import java.util.Map;
import java.util.Properties;

/**
 * The words of the notices the desktop host shows over the game, in the game's language
 * (Korean or English), as the device's Play Games speaks the device's language: scores with
 * their digits grouped (304,313), leaderboards and achievements by the readable names the
 * host has for them (play-games-names.properties), and without a name by what they are. The
 * log lines keep the identifiers; only the notice a player reads says the names.
 */
final class NoticeWords {
    /**
     * The game's language ("ko" or "en"), which the native side hands to the JVM it creates;
     * without it the device language (the JVM's locale, what the game is told at start).
     */
    static final String LANGUAGE_PROPERTY = "quorvane.language";
    static final String NAMES_RESOURCE = "play-games-names.properties";

    private static volatile Properties names;

    private final boolean korean;

    private NoticeWords(boolean korean) {
        this.korean = korean;
    }

    /** The words in the language the game shows now. */
    static NoticeWords forGame() {
        String language = System.getProperty(LANGUAGE_PROPERTY, "");
        if (language.isEmpty()) {
            language = Locale.getDefault().getLanguage();
        }
        return new NoticeWords("ko".equals(language));
    }

    /** 304313 -> "304,313": the grouping both languages use. */
    static String grouped(long number) {
        return String.format(Locale.ROOT, "%,d", number);
    }

    String newBestScore(String leaderboardId, long score) {
        String name = name("leaderboard", leaderboardId);
        if (korean) {
            return "최고 점수 갱신! " + points(score) + (name != null ? " (" + name + ")" : "");
        }
        return "New best score: " + grouped(score) + (name != null ? " (" + name + ")" : "");
    }

    String scoreSubmitted(String leaderboardId, long score, long best) {
        String name = name("leaderboard", leaderboardId);
        if (korean) {
            return (name != null ? name + "에 " : "") + points(score) + " 등록 (최고 "
                   + points(best) + ")";
        }
        return "Score " + grouped(score) + (name != null ? " sent to " + name : " sent")
               + " (best " + grouped(best) + ")";
    }

    String achievementUnlocked(String achievementId) {
        String name = name("achievement", achievementId);
        if (korean) {
            return name != null ? "업적 달성: " + name : "업적 달성!";
        }
        return name != null ? "Achievement unlocked: " + name : "Achievement unlocked!";
    }

    String achievementSteps(String achievementId, long steps) {
        String name = name("achievement", achievementId);
        if (korean) {
            return "업적 진행: " + (name != null ? name + " " : "") + grouped(steps) + "단계";
        }
        return "Achievement progress: " + (name != null ? name + ", " : "") + grouped(steps)
               + (steps == 1 ? " step" : " steps");
    }

    /** The leaderboards' page: each best score by the board's name (its id without one). */
    String leaderboards(Map<String, String> bestScores) {
        StringBuilder text = new StringBuilder(korean ? "리더보드:" : "Leaderboards:");
        for (Map.Entry<String, String> entry : bestScores.entrySet()) {
            long score = parseLong(entry.getValue());
            text.append(' ').append(nameOrId("leaderboard", entry.getKey())).append(' ')
                    .append(korean ? points(score) : grouped(score)).append(';');
        }
        return bestScores.isEmpty() ? text.append(noneYet()).toString() : text.toString();
    }

    /** The achievements' page: each unlocked one, or its steps so far. */
    String achievements(Map<String, String> states) {
        StringBuilder text = new StringBuilder(korean ? "업적:" : "Achievements:");
        for (Map.Entry<String, String> entry : states.entrySet()) {
            text.append(' ').append(nameOrId("achievement", entry.getKey())).append(' ');
            if (DesktopPlayGames.UNLOCKED.equals(entry.getValue())) {
                text.append(korean ? "달성" : "unlocked");
            } else {
                long steps = parseLong(entry.getValue());
                text.append(grouped(steps)).append(korean ? "단계" : steps == 1 ? " step" : " steps");
            }
            text.append(';');
        }
        return states.isEmpty() ? text.append(noneYet()).toString() : text.toString();
    }

    String shared(String text) {
        return (korean ? "공유했습니다: " : "Shared: ") + text;
    }

    private String noneYet() {
        return korean ? " 아직 없음" : " none yet";
    }

    private String points(long score) {
        return grouped(score) + "점";
    }

    private String nameOrId(String kind, String id) {
        String name = name(kind, id);
        return name != null ? name : id;
    }

    /** The readable name of a leaderboard or achievement in this language; null for none. */
    private String name(String kind, String id) {
        String name = names().getProperty(kind + "." + id + "." + (korean ? "ko" : "en"));
        return name == null || name.isBlank() ? null : name.trim();
    }

    /** Read once, on the first notice (or the host's warm-up), from the host's jar. */
    static Properties names() {
        Properties read = names;
        if (read == null) {
            read = new Properties();
            try (InputStream in = NoticeWords.class.getResourceAsStream(NAMES_RESOURCE)) {
                if (in != null) {
                    try (Reader reader = new InputStreamReader(in, StandardCharsets.UTF_8)) {
                        read.load(reader);
                    }
                }
            } catch (IOException e) {
                System.err.println("DesktopHost " + NAMES_RESOURCE + " unreadable: " + e.getMessage());
            }
            names = read;
        }
        return read;
    }

    private static long parseLong(String text) {
        try {
            return Long.parseLong(text.trim());
        } catch (NumberFormatException e) {
            return 0;
        }
    }
}
