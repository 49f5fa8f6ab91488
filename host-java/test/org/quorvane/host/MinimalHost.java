package org.quorvane.host;

/**
 * A host that lacks most host methods, "showReview" among them, for the calls that must find
 * nothing; its "setVibrate" shows that the next call after a failed lookup still works.
 */
public final class MinimalHost {
    private MinimalHost() {}

    public static void setVibrate() { RecordingHost.record("MinimalHost.setVibrate()"); }
}
