// "fscan reset" and "fscan shutdown": the host's way of discarding a cache, through a provider
// that has answered no query.
#include <string>

#include "commands.h"
#include "host/abi/fsprovider_calls.h"
#include "host/fsprovider.h"
#include "log_watch.h"
#include "provider_session.h"
#include "refusal_text.h"

namespace {

// Discards the cache of one home; the provider's answer (0 when the files were removed), or -1
// when no provider could be made (reported).
int discardOne(const ScanOptions& o, const char* argv0, bool checksums) {
  LogWatch watch(nullptr);  // for a refused cache folder
  ProviderSession session;
  std::string error;
  if (!session.open(o, argv0, checksums, &error)) {
    reportLine(error);
    return -1;
  }
  FsProvider* provider = session.provider();
  int answer = o.command == FscanCommand::Shutdown ? providerShutdown(provider, session.config()->object())
                                                   : providerReset(provider, session.config()->object());
  if (answer == FS_PROVIDER_SUCCESS)
    reportLine("cache below '" + session.home() + "' discarded");
  else if (!watch.facts().refusal.empty())
    reportLine(printedRefusal(watch.facts().refusal, o.windowsPaths));
  else
    reportLine("the cache below '" + session.home() + "' could not be discarded " +
               (watch.facts().lastFailure.empty()
                    ? "(in use by another process?)"
                    : "(" + printedRefusal(watch.facts().lastFailure, o.windowsPaths) + ")"));
  return answer;
}

}  // namespace

int runDiscardCommand(const ScanOptions& o, const char* argv0) {
  int plain = discardOne(o, argv0, false);
  if (plain < 0) return FSCAN_EXIT_FAILURE;
  std::string error;
  int sums =
      ProviderSession::checksumHomeExists(o, &error) ? discardOne(o, argv0, true) : FS_PROVIDER_SUCCESS;
  return plain == FS_PROVIDER_SUCCESS && sums == FS_PROVIDER_SUCCESS ? FSCAN_EXIT_SUCCESS
                                                                     : FSCAN_EXIT_FAILURE;
}
