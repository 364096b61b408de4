// lumora-tags' side of a conversation with a WordPress site: the site's
// REST root found from its home page, then each request the core's tagger
// asks for sent with the user's application password, several at a time,
// and its answer handed back as it came.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/address.h"
#include "cli/http.h"
#include "core/site_conversation.h"

namespace lumora::cli {

class SiteClient {
 public:
  SiteClient(Http& http, std::string site, Address address, const std::string& user,
             const std::string& password);

  // Finds the REST root the site advertises (so that sites without pretty
  // permalinks work too). Only a root of the site's own scheme, host and
  // port is taken: one elsewhere would carry the password there. Gives why
  // not, when it cannot.
  std::optional<std::string> Discover();

  // Sends the requests; where one brought no answer, `unreachable` says
  // why and no request after it was started.
  std::vector<SiteAnswer> Send(std::span<const SiteRequest> requests, std::string& unreachable);

  // Carries a tagger's requests until it ends, asking `stopped` before each
  // round and calling `afterRound` (for progress) after each.
  template <typename Tagger>
  void Carry(Tagger& tagger, const std::function<bool()>& stopped,
             const std::function<void()>& afterRound = {}) {
    while (!tagger.Ended()) {
      if (stopped()) tagger.Stop();
      if (tagger.Ended()) break;
      std::string unreachable;
      const std::vector<SiteAnswer> answers = Send(tagger.Requests(), unreachable);
      tagger.Take(answers, unreachable);
      if (afterRound) afterRound();
    }
  }

  // What to do when the site refused the user.
  std::string RefusedAdvice() const;

 private:
  std::string Url(const SiteRequest& request) const;
  std::string Unreachable(const HttpFailure& failure) const;

  Http& http_;
  std::string site_;
  Address address_;
  std::string user_;
  std::string authorization_;
  std::string root_;
};

}  // namespace lumora::cli
