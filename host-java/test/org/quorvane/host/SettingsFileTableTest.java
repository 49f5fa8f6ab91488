package org.quorvane.host;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import java.util.Map;

/**
 * The shared table of settings files (tests/data/settings-files/readings.txt), read by the
 * Java host's reader: it must see what the native side sees (tests/base/SettingsFileTableTest).
 * Run as a program with the table's folder as its argument; exits non-zero on any mismatch.
 */
public final class SettingsFileTableTest {
    private SettingsFileTableTest() {}

    public static void main(String[] args) throws IOException {
        Path folder = Paths.get(args[0]);
        List<String> lines = Files.readAllLines(folder.resolve("readings.txt"),
                                                StandardCharsets.UTF_8);
        int checked = 0;
        int failed = 0;
        for (String line : lines) {
            if (line.isEmpty() || line.startsWith("#")) {
                continue;
            }
            String[] words = line.trim().split("\\s+");
            String file = words[0];
            String key = words[1];
            Map<String, SettingsJson.Value> settings = ConfigFolder.readSettings(folder.resolve(file));
            String value = describe(settings, key);
            Boolean bool = ConfigFolder.boolSetting(settings, key);
            String boolValue = bool == null ? "none" : bool.toString();
            ++checked;
            if (!value.equals(words[2]) || !boolValue.equals(words[3])) {
                ++failed;
                System.err.println(file + " " + key + ": expected " + words[2] + " " + words[3]
                                   + ", read " + value + " " + boolValue);
            }
        }
        System.out.println(checked + " readings checked, " + failed + " different");
        if (checked < 30 || failed > 0) {
            System.exit(1);
        }
    }

    private static String describe(Map<String, SettingsJson.Value> settings, String key) {
        if (settings == null) {
            return "not-settings";
        }
        SettingsJson.Value value = settings.get(key);
        if (value == null) {
            return "absent";
        }
        switch (value.kind) {
            case NULL:
                return "null";
            case BOOL:
                return value.bool ? "true" : "false";
            case NUMBER:
                return "number:" + value.text;
            case STRING:
                return "string:" + value.text;
            case ARRAY:
                return "array";
            case OBJECT:
                return "object";
            default:
                return "?";
        }
    }
}
