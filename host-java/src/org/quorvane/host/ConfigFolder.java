package org.quorvane.host;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.SecureRandom;
import java.util.Collections;
import java.util.Map;

/**
 * The desktop's config folder, shared with the game's settings store, found by the rule of
 * the native side (base/SettingsFile.h): $QUORVANE_HOME, else $XDG_CONFIG_HOME/quorvane,
 * else $HOME/.config/quorvane, else the account's home/.config/quorvane (a variable that is
 * set but empty counts as not set).
 */
final class ConfigFolder {
    static final String SETTINGS_FILE = "settings.json";
    // Made at its first use (a new identifier, or the host's warm-up on its worker), not when
    // the host starts on the game's thread: a random source takes its seed and providers.
    private static final class RandomHolder {
        static final SecureRandom RANDOM = new SecureRandom();
    }

    private ConfigFolder() {}

    static Path path() {
        String home = System.getenv("QUORVANE_HOME");
        if (home != null && !home.isEmpty()) {
            return Paths.get(home);
        }
        String xdg = System.getenv("XDG_CONFIG_HOME");
        if (xdg != null && !xdg.isEmpty()) {
            return Paths.get(xdg, "quorvane");
        }
        // The JVM takes user.home from the account, not from $HOME: the variable comes first,
        // as it does for the native side.
        String userHome = System.getenv("HOME");
        if (userHome == null || userHome.isEmpty()) {
            userHome = System.getProperty("user.home");
        }
        return Paths.get(userHome, ".config", "quorvane");
    }

    /**
     * The identifier kept in the file `name` of the folder. The first call on a machine draws
     * "prefix" + 20 random digits and publishes it with a hard link, which fails when the file
     * exists: two programs starting at once both end up with the one identifier that won.
     */
    static String stableId(String name, String prefix) throws IOException {
        Path folder = path();
        Path file = folder.resolve(name);
        String existing = readId(file);
        if (existing != null) {
            return existing;
        }
        Files.createDirectories(folder);
        Path temp = Files.createTempFile(folder, name, ".tmp");
        try {
            Files.write(temp, (prefix + randomDigits(20) + "\n").getBytes(StandardCharsets.UTF_8));
            try {
                Files.createLink(file, temp);
            } catch (FileAlreadyExistsException lostTheRace) {
                // The other program's identifier is the one kept.
            }
        } finally {
            Files.deleteIfExists(temp);
        }
        String kept = readId(file);
        if (kept == null) {
            throw new IOException(file + " holds no identifier");
        }
        return kept;
    }

    /**
     * A bool of the settings file by the settings store's rule: true or false as written, an
     * integer as "not 0"; `fallback` when the file, the key or such a value is missing, and
     * for a file that is not one JSON object (which gives no values to any reader).
     */
    static boolean settingsBool(String key, boolean fallback) {
        Boolean value = boolSetting(readSettings(path().resolve(SETTINGS_FILE)), key);
        return value != null ? value : fallback;
    }

    /**
     * The members of a settings file: empty when it is missing or empty; null when it cannot be
     * read or is not one JSON object.
     */
    static Map<String, SettingsJson.Value> readSettings(Path file) {
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(file);
        } catch (NoSuchFileException missing) {
            return Collections.emptyMap();
        } catch (IOException unreadable) {
            return null;
        }
        if (bytes.length == 0) {
            return Collections.emptyMap();
        }
        try {
            SettingsJson.Value value = SettingsJson.parse(bytes);
            return value.kind == SettingsJson.Kind.OBJECT ? value.members : null;
        } catch (SettingsJson.ParseException notJson) {
            return null;
        }
    }

    /** The store's bool rule on one member; null when it gives no bool. */
    static Boolean boolSetting(Map<String, SettingsJson.Value> settings, String key) {
        SettingsJson.Value value = settings == null ? null : settings.get(key);
        if (value == null) {
            return null;
        }
        if (value.kind == SettingsJson.Kind.BOOL) {
            return value.bool;
        }
        if (value.isInteger()) {
            return Long.parseLong(value.text) != 0;
        }
        return null;
    }

    /** Makes the random source of new identifiers ready; draws nothing. */
    static void readyRandom() {
        RandomHolder.RANDOM.getAlgorithm();
    }

    private static String readId(Path file) throws IOException {
        if (!Files.exists(file)) {
            return null;
        }
        String text = new String(Files.readAllBytes(file), StandardCharsets.UTF_8).trim();
        return text.isEmpty() ? null : text;
    }

    private static String randomDigits(int count) {
        StringBuilder digits = new StringBuilder(count);
        for (int i = 0; i < count; ++i) {
            digits.append((char) ('0' + RandomHolder.RANDOM.nextInt(10)));
        }
        return digits.toString();
    }
}
