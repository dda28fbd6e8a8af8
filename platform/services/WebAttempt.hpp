#pragma once
// One blocking request over plain sockets, run on a worker thread by WebRequests.
//
// http:// sends a GET and reads the status line of the answer. https:// only connects: the
// game asks "is the network there?", and a completed TCP handshake answers that without a
// TLS library; such a request succeeds with status 0.
#include <chrono>
#include <string>

#include "platform/services/WebAddress.hpp"

namespace sv {

struct WebResult {
  bool failed = true;
  int status = 0;     // HTTP status of the answer; 0 when there was none
  std::string error;  // why it failed; empty on success
};

// Gives up once `timeout` has passed in connecting, sending or reading (the name lookup is
// bounded by the system resolver; WebRequests enforces the timeout on it from outside).
// An answer with status 400 or above counts as failed.
WebResult attemptWebRequest(const WebAddress& address, std::chrono::milliseconds timeout);

}  // namespace sv
