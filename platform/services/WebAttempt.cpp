/*
 * Makes one request in blocking steps: look up the host, connect to the first address that
 * accepts, send a GET and read up to the first line end. Sockets are non-blocking and each wait
 * goes through waitFor with one shared deadline, so slow steps use up the time of later ones.
 * Failures come back as a WebResult with a reason.
 */
#include "platform/services/WebAttempt.hpp"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace sv {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Owns one descriptor and closes it on destruction; copying is off because two owners would close
// it twice.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Milliseconds left until the deadline, at least 0.
int remainingMs(SteadyClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  // A passed deadline must give 0, since a negative timeout makes poll wait without end.
  return left > 0 ? static_cast<int>(left) : 0;
}

// True when the socket is ready for `events` before the deadline.
bool waitFor(int fd, short events, SteadyClock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, remainingMs(deadline));
    // poll also reports errors and hang-ups here, so true means only that the next call will not
    // block; that call tells what happened.
    if (n > 0) return true;
    if (n == 0) return false;
    // A signal restarts the wait with the time that is left.
    if (errno != EINTR) return false;
  }
}

// std::strerror may share one buffer between threads; this does not.
std::string errorText(int err) { return std::error_code(err, std::generic_category()).message(); }

WebResult failure(std::string why) { return {true, 0, std::move(why)}; }

// -1 when the line is not an HTTP status line.
int statusOf(const std::string& line) {
  // "HTTP/1.1 200 OK" has its first space at index 8, so the digits are at 9 to 11 and index 12
  // must be a space or the end.
  if (line.rfind("HTTP/", 0) != 0) return -1;
  std::size_t space = line.find(' ');
  if (space == std::string::npos || line.size() < space + 4) return -1;
  int status = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return -1;
    status = status * 10 + (line[i] - '0');
  }
  if (line.size() > space + 4 && line[space + 4] != ' ') return -1;
  return status;
}

}  // namespace

WebResult attemptWebRequest(const WebAddress& address, std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (int rc = ::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found); rc != 0)
    return failure("cannot resolve " + address.host + ": " + ::gai_strerror(rc));
  // Frees the list on every return below.
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);

  std::string lastError = "no address for " + address.host;
  int connected = -1;
  std::unique_ptr<Socket> sock;
  for (addrinfo* ai = found; ai && connected < 0; ai = ai->ai_next) {
    auto s = std::make_unique<Socket>(::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                               ai->ai_protocol));
    if (s->fd() < 0) {
      lastError = std::string("socket: ") + errorText(errno);
      continue;
    }
    int rc = ::connect(s->fd(), ai->ai_addr, ai->ai_addrlen);
    // EINPROGRESS is the normal start of a non-blocking connect; other errors move on to the next
    // address.
    if (rc != 0 && errno != EINPROGRESS) {
      lastError = std::string("connect: ") + errorText(errno);
      continue;
    }
    if (rc != 0) {
      if (!waitFor(s->fd(), POLLOUT, deadline)) {
        lastError = "connect: timed out";
        continue;
      }
      // Writable only means the attempt is over; SO_ERROR tells whether it succeeded.
      int err = 0;
      socklen_t len = sizeof err;
      if (::getsockopt(s->fd(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        lastError = std::string("connect: ") + errorText(err ? err : errno);
        continue;
      }
    }
    // connected is a plain copy of the number; sock keeps the socket open until the function
    // returns.
    connected = s->fd();
    sock = std::move(s);
  }
  if (connected < 0) return failure(lastError);
  if (address.secure) return {false, 0, {}};

  // HTTP/1.0 with "Connection: close": the answer ends when the server closes, and no
  // chunked body can come back.
  std::string hostHeader = address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
  if (address.port != "80") hostHeader += ":" + address.port;
  std::string request = "GET " + address.target + " HTTP/1.0\r\nHost: " + hostHeader +
                        "\r\nUser-Agent: savanna\r\nAccept: */*\r\nConnection: close\r\n\r\n";
  for (std::size_t sent = 0; sent < request.size();) {
    if (!waitFor(connected, POLLOUT, deadline)) return failure("send: timed out");
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // by default ends the process. A short send is continued from sent.
    ssize_t n = ::send(connected, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return failure(std::string("send: ") + errorText(errno));
    }
    sent += static_cast<std::size_t>(n);
  }

  // Only the status line matters; a longer first line than this is no HTTP answer.
  constexpr std::size_t maxStatusLine = 1024;
  std::string line;
  for (;;) {
    // Searched in all the text so far, so a "\r\n" split between two reads is still found.
    if (auto eol = line.find("\r\n"); eol != std::string::npos) {
      line.resize(eol);
      break;
    }
    if (line.size() > maxStatusLine) return failure("the answer is not HTTP");
    if (!waitFor(connected, POLLIN, deadline)) return failure("receive: timed out");
    char buf[512];
    ssize_t n = ::recv(connected, buf, sizeof buf, 0);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return failure(std::string("receive: ") + errorText(errno));
    }
    if (n == 0) return failure(line.empty() ? "the server closed without answering" : "the answer is not HTTP");
    line.append(buf, static_cast<std::size_t>(n));
  }
  int status = statusOf(line);
  if (status < 0) return failure("the answer is not HTTP");
  // A redirect such as 301 is below 400 and so counts as success; it is not followed.
  if (status >= 400) return {true, status, "HTTP status " + std::to_string(status)};
  return {false, status, {}};
}

}  // namespace sv
