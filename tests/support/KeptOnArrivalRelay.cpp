/*
 * Passes each request on to the server behind the relay, first looking the key up in the settings
 * file when Picks chooses that request. Both steps run in one handler call, so the note is made
 * before the server can act.
 */
#include "support/KeptOnArrivalRelay.h"

#include <utility>

#include "base/SettingsFile.h"
#include "support/BreakingProxy.h"

namespace quorvane::test {

KeptOnArrivalRelay::KeptOnArrivalRelay(int serverPort, std::string settingsPath, std::string key,
                                       Picks picks)
    : m_settingsPath(std::move(settingsPath)),
      m_key(std::move(key)),
      m_relay([this, serverPort, picks = std::move(picks)](const std::string& request) {
          if (picks(request)) {
              const bool kept = base::readSettingsFile(m_settingsPath).values.contains(m_key);
              // The file is read before locking, so Kept() never waits on the disk.
              std::lock_guard<std::mutex> lock(m_mutex);
              m_kept.push_back(kept);
          }
          return BreakingProxy::Forward(serverPort, request);
      }) {}

std::vector<bool> KeptOnArrivalRelay::Kept() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_kept;
}

}  // namespace quorvane::test
