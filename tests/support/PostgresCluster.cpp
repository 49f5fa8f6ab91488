/*
 * Finds an installed PostgreSQL, makes a cluster in a temporary folder and runs its server through
 * pg_ctl. The constructor does this in order: find the programs, run initdb once, then start the
 * server on a free port. A step that fails leaves its reason in m_problem and m_running false, and
 * nothing is thrown for it here. Stop() and Start() reuse the same data folder and port.
 */
#include "support/PostgresCluster.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "support/ProgramRun.h"

namespace quorvane::test {

namespace {

// The newest installed server's programs: Debian keeps them out of PATH, in
// /usr/lib/postgresql/<major>/bin.
std::string PostgresBinDirectory() {
    std::vector<std::string> found;
    glob_t matches{};
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &matches) == 0) {
        for (std::size_t i = 0; i < matches.gl_pathc; ++i) {
            found.emplace_back(matches.gl_pathv[i]);
        }
    }
    globfree(&matches);
    // Shorter paths sort first, so that major versions compare as numbers: plain text order would
    // put 10 before 9. Paths of equal length compare as text, which puts 15 before 16, and the
    // newest comes last.
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    if (!found.empty()) {
        const std::string& initdb = found.back();
        return initdb.substr(0, initdb.size() - std::string("/initdb").size());
    }
    for (const char* directory : {"/usr/local/bin", "/usr/bin"}) {
        const std::string base(directory);
        // Both programs must be in the same folder, since the cluster runs initdb and pg_ctl from
        // the one m_bin.
        if (!FirstExecutable({base + "/initdb"}).empty() &&
            !FirstExecutable({base + "/pg_ctl"}).empty()) {
            return base;
        }
    }
    return std::string();
}

}  // namespace

std::string PostgresCluster::MissingReason() {
    if (PostgresBinDirectory().empty()) {
        return "PostgreSQL is not installed (initdb and pg_ctl not found): "
               "tools/install-deps.sh installs the postgresql package";
    }
    return std::string();
}

PostgresCluster::PostgresCluster(bool syncToDisk)
    : m_account(UnprivilegedAccount()), m_bin(PostgresBinDirectory()), m_syncToDisk(syncToDisk) {
    if (m_bin.empty()) {
        m_problem = MissingReason();
        return;
    }
    if (!Initialise()) {
        return;
    }
    // A port free a moment ago may be taken by the time the server binds it: try a few.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_port = FreeLoopbackPort();
        Start();
    }
}

PostgresCluster::~PostgresCluster() {
    if (m_running) {
        // An immediate stop skips the orderly shutdown, as the data is not needed again. It must
        // finish here, before m_dir is destroyed after this body.
        RunAs(m_account,
              {m_bin + "/pg_ctl", "-D", m_dir.Path() + "/data", "-m", "immediate", "-w", "stop"},
              m_dir.Path() + "/pg_ctl.log");
    }
}

bool PostgresCluster::Initialise() {
    const std::string& dir = m_dir.Path();
    // initdb takes the password from a file, which keeps it off the command line.
    const std::string passwordFile = m_dir.WriteFile("password", m_password + "\n");
    if (m_account.switchUser) {
        // The folder and the password file must be the service account's.
        if (chown(dir.c_str(), m_account.uid, m_account.gid) != 0 ||
            chown(passwordFile.c_str(), m_account.uid, m_account.gid) != 0) {
            m_problem = "cannot give " + dir + " to the unprivileged account";
            return false;
        }
    }
    // TCP connections must give the password (scram-sha-256), while those over the Unix socket
    // need none. The user name has to match the one in Url().
    const int status =
        RunAs(m_account,
              {m_bin + "/initdb", "-D", dir + "/data", "-U", "quorvane", "--pwfile=" + passwordFile,
               "--auth-local=trust", "--auth-host=scram-sha-256", "-E", "UTF8", "--locale=C",
               "--no-sync", "--no-instructions"},
              dir + "/initdb.log");
    if (status != 0) {
        m_problem =
            "initdb failed (" + std::to_string(status) + "): " + ReadFileText(dir + "/initdb.log");
        return false;
    }
    return true;
}

bool PostgresCluster::Start() {
    const std::string& dir = m_dir.Path();
    // The -k option puts the Unix socket in the test's own folder, so it does not depend on a
    // system folder that the account might not be able to write.
    const std::string options =
        "-p " + std::to_string(m_port) + " -k " + dir +
        " -c listen_addresses=127.0.0.1 -c max_connections=200" +
        (m_syncToDisk ? std::string() : std::string(" -c fsync=off -c full_page_writes=off"));
    const int status = RunAs(m_account,
                             {m_bin + "/pg_ctl", "-D", dir + "/data", "-l", dir + "/server.log",
                              "-w", "-t", "60", "-o", options, "start"},
                             dir + "/pg_ctl.log");
    // With -w, pg_ctl waits up to 60 seconds for the server to be ready, so status 0 means that
    // clients can connect.
    m_running = status == 0;
    if (!m_running) {
        m_problem =
            "the PostgreSQL server did not start (" + std::to_string(status) + "): " + Log();
    }
    return m_running;
}

bool PostgresCluster::Stop() {
    const int status = RunAs(
        m_account, {m_bin + "/pg_ctl", "-D", m_dir.Path() + "/data", "-m", "fast", "-w", "stop"},
        m_dir.Path() + "/pg_ctl.log");
    // After a failed stop m_running stays true, so the destructor tries again.
    if (status == 0) {
        m_running = false;
    }
    return status == 0;
}

std::string PostgresCluster::Url() const {
    return "postgres://quorvane@127.0.0.1:" + std::to_string(m_port) + "/postgres";
}

// A log that does not exist yet adds nothing, so this also works when the server never got as far
// as writing one.
std::string PostgresCluster::Log() const {
    return ReadFileText(m_dir.Path() + "/pg_ctl.log") + ReadFileText(m_dir.Path() + "/server.log");
}

}  // namespace quorvane::test
