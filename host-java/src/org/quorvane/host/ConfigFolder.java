package org.quorvane.host;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.SecureRandom;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The desktop's config folder, shared with the game's settings store:
 * $QUORVANE_HOME, else $XDG_CONFIG_HOME/quorvane, else ~/.config/quorvane.
 */
final class ConfigFolder {
    private static final SecureRandom RANDOM = new SecureRandom();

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
        return Paths.get(System.getProperty("user.home"), ".config", "quorvane");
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
     * A bool of the settings store's file (settings.json, a flat JSON object); `fallback` when
     * the file, the key or a true/false/integer value is missing.
     */
    static boolean settingsBool(String key, boolean fallback) {
        String json;
        try {
            json = new String(Files.readAllBytes(path().resolve("settings.json")),
                              StandardCharsets.UTF_8);
        } catch (IOException missing) {
            return fallback;
        }
        // The store writes a flat object, so a key is a string directly after "{" or ",".
        Matcher m = Pattern.compile("[{,]\\s*\"" + Pattern.quote(key)
                                    + "\"\\s*:\\s*(true|false|-?[0-9]+)")
                            .matcher(json);
        if (!m.find()) {
            return fallback;
        }
        String value = m.group(1);
        if (value.equals("true") || value.equals("false")) {
            return value.equals("true");
        }
        return !value.matches("-?0+");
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
            digits.append((char) ('0' + RANDOM.nextInt(10)));
        }
        return digits.toString();
    }
}
