// Web requests: scripted in headless runs, real sockets on the desktop, and in both cases
// done only at the start of a frame.
#include "platform/services/WebRequest.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

namespace sv {
namespace test {

// Waits in a routine for a request, as the game's reachability check does.
class RequestWaiter : public Behaviour {
  SV_COMPONENT(RequestWaiter, Behaviour)
 public:
  // Has to be set before Check() starts, because the routine awaits it and reads it again after
  // waking.
  std::shared_ptr<const WebRequest> request;
  bool resumed = false;
  bool sawFailure = false;
  // The world's frame count at the moment of waking, so that a test can tell the frame that
  // published the result from the one after it.
  std::uint64_t resumedInFrame = 0;

  // Nothing below the co_await runs until the request is done, so resumed staying false means the
  // routine is still waiting. The failure flag is read after the wait, when the result is settled.
  Routine Check() {
    co_await wait::request(request);
    resumed = true;
    sawFailure = request->failed();
    resumedInFrame = world().time().frameCount;
  }
  static void describe(Describe<RequestWaiter>&) {}
};
SV_REGISTER_COMPONENT(RequestWaiter)

}  // namespace test

namespace {

using namespace std::chrono_literals;

// A TCP socket on 127.0.0.1 with a port of the system's choosing; listening or not.
class LocalPort {
 public:
  // The port is left at zero in the cleared address, which makes bind() pick a free one.
  // getsockname() then reads back the number for url(). Without listen() the port is taken but
  // accepts no connection.
  explicit LocalPort(bool listen) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Once listening, the kernel completes handshakes by itself, so a client can connect even if
    // nobody calls accept().
    if (listen) {
      EXPECT_EQ(::listen(fd_, 4), 0);
    }
  }
  ~LocalPort() { close(); }
  // Setting fd_ to -1 lets a test close early and the destructor run later, without closing a
  // descriptor number that may by then belong to something else. port_ is kept, so url() still
  // works.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }
  std::string url(const char* scheme = "http", const char* target = "/") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + target;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Answers one connection with `response` and keeps what it was asked.
class OneShotServer {
 public:
  // The thread uses this object's members, so it starts in the constructor body, when all of them
  // exist. An empty response sends no bytes and just closes the connection, which the client sees
  // as an answer that ends at once.
  explicit OneShotServer(std::string response) : port_(true) {
    thread_ = std::thread([this, response = std::move(response)] {
      pollfd p{port_.fd(), POLLIN, 0};
      // The ten-second limits here and in the read loop let join() return even if no client
      // connects or a client stops halfway.
      if (::poll(&p, 1, 10'000) != 1) return;
      int c = ::accept(port_.fd(), nullptr, nullptr);
      if (c < 0) return;
      char buf[1024];
      // A request can arrive in several pieces, so reading goes on until the blank line that ends
      // the header. If the client stops or closes first, the response is still sent to whatever
      // connection is left.
      while (received_.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 10'000) != 1) break;
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        received_.append(buf, static_cast<std::size_t>(n));
      }
      ::send(c, response.data(), response.size(), MSG_NOSIGNAL);
      ::close(c);
    });
  }
  // Destroying a std::thread that has not been joined ends the program, and the thread still uses
  // port_ and received_, so it must finish before they go.
  ~OneShotServer() { join(); }
  // Can be called twice: a test joins to read received(), and the destructor joins again.
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  std::string url(const char* target = "/") const { return port_.url("http", target); }
  // Read only after join().
  const std::string& received() const { return received_; }

 private:
  LocalPort port_;
  std::string received_;
  std::thread thread_;
};

class WebRequestTest : public testing::Test {
 protected:
  // Advances simulated time by n/60 s without waiting for real time, so it suits scripted
  // requests. Network requests need stepUntilDone().
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
  }
  // Steps frames until the request is done or far more real time than any timeout used
  // here has passed.
  bool stepUntilDone(const WebRequest& request) {
    auto giveUp = std::chrono::steady_clock::now() + 20s;
    // Stepping alone would race through frames before a socket could answer, so each turn also
    // sleeps 2 ms of real time.
    while (!request.isDone() && std::chrono::steady_clock::now() < giveUp) {
      world.step(1.0 / 60.0);
      std::this_thread::sleep_for(2ms);
    }
    return request.isDone();
  }
  // Tests that do not call this stay in the scripted mode a headless world starts with.
  void useNetwork(std::chrono::milliseconds timeout = 2000ms) {
    web.setMode(WebMode::Network);
    web.setTimeout(timeout);
  }
  World world;
  // Members are initialised in the order they are declared, so world has to stay above the two
  // references taken from it.
  Services& services = world.service<Services>();
  WebRequests& web = services.web();
};

// With no script set, get() returns a request still under way, and the failure shows only after
// the first step. The status is 0 because no server answered.
TEST_F(WebRequestTest, HeadlessRequestsFailWithNoNetworkAtTheNextFrame) {
  auto request = web.get("https://www.example.com/");
  EXPECT_FALSE(request->isDone());
  EXPECT_FALSE(request->failed());
  frames(1);
  EXPECT_TRUE(request->isDone());
  EXPECT_TRUE(request->failed());
  EXPECT_EQ(request->status(), 0);
  EXPECT_EQ(request->error(), "no network");
  EXPECT_EQ(web.pending(), 0u);
}

// With frames of 1/60 s, 56 frames are 0.93 s, short of the 1 s failure. 61 frames are 1.02 s,
// past it but short of the 2 s success, and 121 frames are 2.02 s, past both.
TEST_F(WebRequestTest, ScriptedOutcomesEndAfterTheirUnscaledTime) {
  web.script("https://up.example/", WebScript::succeedAfter(2.0, 204));
  web.script("https://down.example/", WebScript::failAfter(1.0, "refused"));
  world.setTimeScale(0.f);  // a pause does not hold the network up
  auto up = web.get("https://up.example/");
  auto down = web.get("https://down.example/");
  auto other = web.get("https://other.example/");
  frames(1);
  EXPECT_TRUE(other->isDone());
  EXPECT_EQ(other->error(), "no network");
  frames(55);  // 56 frames: a little under 1 s
  EXPECT_FALSE(down->isDone());
  frames(5);
  ASSERT_TRUE(down->isDone());
  EXPECT_TRUE(down->failed());
  EXPECT_EQ(down->error(), "refused");
  EXPECT_FALSE(up->isDone());
  EXPECT_FALSE(up->failed());
  frames(60);
  ASSERT_TRUE(up->isDone());
  EXPECT_FALSE(up->failed());
  EXPECT_EQ(up->status(), 204);
  EXPECT_TRUE(up->error().empty());
}

// The second request begins later in the world's life yet must take as many frames as the first.
// Needing more than one frame shows that the 0.5 s delay was really applied.
TEST_F(WebRequestTest, ScriptedRunsAreRepeatable) {
  web.scriptDefault(WebScript::succeedAfter(0.5));
  auto first = web.get("https://a.example/");
  int framesTaken = 0;
  while (!first->isDone()) frames(1), ++framesTaken;
  auto second = web.get("https://a.example/");
  int again = 0;
  while (!second->isDone()) frames(1), ++again;
  EXPECT_EQ(framesTaken, again);
  EXPECT_GT(framesTaken, 1);
}

TEST_F(WebRequestTest, ARoutineResumesWhenItsRequestIsDone) {
  web.script("https://up.example/", WebScript::failAfter(0.25));
  auto* waiter = world.createObject("garage")->addComponent<test::RequestWaiter>();
  waiter->request = web.get("https://up.example/");
  waiter->startCoroutine(waiter->Check());
  frames(10);
  EXPECT_FALSE(waiter->resumed);
  frames(10);
  ASSERT_TRUE(waiter->resumed);
  EXPECT_TRUE(waiter->sawFailure);
  // 0.25 s is 15 frames of 1/60 s; published at the start of frame 15 and seen by the
  // routine pass of that same frame.
  EXPECT_EQ(waiter->resumedInFrame, 15u);
}

// Both the default script and one for the exact address promise success at once, so a failure can
// only come from the check of the address. The last entry holds a line break that would otherwise
// add a header line.
TEST_F(WebRequestTest, MalformedAddressesFailWhateverTheScriptSays) {
  web.scriptDefault(WebScript::succeedAfter(0));
  constexpr std::array bad{"file:///etc/hosts", "example.com", "http://", "http://a b/",
                           "http://example.com/\r\nHost: evil"};
  for (const char* url : bad) {
    web.script(url, WebScript::succeedAfter(0));
    auto request = web.get(url);
    frames(1);
    ASSERT_TRUE(request->isDone()) << url;
    EXPECT_TRUE(request->failed()) << url;
    EXPECT_EQ(request->error(), "not an http:// or https:// address") << url;
  }
  // The same check holds in network mode. One frame is enough, so no socket has to time out first.
  useNetwork();
  auto request = web.get("gopher://example.com/");
  frames(1);
  EXPECT_TRUE(request->failed());
}

// Binding and then closing gives a port number on which nothing listens, so the connection is
// refused.
TEST_F(WebRequestTest, AClosedPortFailsWithAConnectionError) {
  LocalPort closed(false);
  std::string url = closed.url();
  closed.close();
  useNetwork();
  auto request = web.get(url);
  ASSERT_TRUE(stepUntilDone(*request));
  EXPECT_TRUE(request->failed());
  EXPECT_NE(request->error().find("connect"), std::string::npos) << request->error();
}

TEST_F(WebRequestTest, AServerThatNeverAnswersTimesOut) {
  LocalPort silent(true);  // the kernel completes the handshake; nobody ever reads
  useNetwork(300ms);
  auto request = web.get(silent.url());
  ASSERT_TRUE(stepUntilDone(*request));
  EXPECT_TRUE(request->failed());
  EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

TEST_F(WebRequestTest, AnAddressNoNetworkReachesFails) {
  // 192.0.2.0/24 is reserved for documentation and routed nowhere: a machine without a
  // network refuses at once, one with a network waits for the timeout.
  useNetwork(300ms);
  // Both outcomes must mention connecting, which is why the test accepts either without knowing
  // whether the machine has a network.
  auto request = web.get("http://192.0.2.1:81/");
  ASSERT_TRUE(stepUntilDone(*request));
  EXPECT_TRUE(request->failed());
  EXPECT_NE(request->error().find("connect"), std::string::npos) << request->error();
}

TEST_F(WebRequestTest, ResultsArePublishedOnlyAtAFrameStart) {
  LocalPort closed(false);
  std::string url = closed.url();
  closed.close();
  useNetwork();
  auto request = web.get(url);
  // Ample time for the worker to fail; without a frame nothing changes.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(request->isDone());
  EXPECT_TRUE(stepUntilDone(*request));
}

// Answers of 200, 204 and 301 are successes, and the redirect is reported as it came, not
// followed. 404 and 503 fail but keep their status. Text that is not HTTP, or no text at all,
// fails with status 0.
TEST_F(WebRequestTest, HttpAnswersSetTheStatusAndErrorFlag) {
  struct Case {
    const char* response;
    bool failed;
    int status;
  };
  constexpr std::array cases{
      Case{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false, 200},
      Case{"HTTP/1.0 204 No Content\r\n\r\n", false, 204},
      Case{"HTTP/1.1 301 Moved Permanently\r\nLocation: https://x/\r\n\r\n", false, 301},
      Case{"HTTP/1.1 404 Not Found\r\n\r\n", true, 404},
      Case{"HTTP/1.1 503 Service Unavailable\r\n\r\n", true, 503},
      Case{"SSH-2.0-server\r\n", true, 0},
      Case{"", true, 0},
  };
  useNetwork();
  for (const Case& c : cases) {
    // Each case needs its own server, since one answers a single connection.
    OneShotServer server(c.response);
    auto request = web.get(server.url("/ping?x=1"));
    ASSERT_TRUE(stepUntilDone(*request)) << c.response;
    EXPECT_EQ(request->failed(), c.failed) << c.response << request->error();
    EXPECT_EQ(request->status(), c.status) << c.response;
    server.join();
    // rfind with position 0 matches only at the start, so the request line must come first and
    // carry the path with its query.
    EXPECT_EQ(server.received().rfind("GET /ping?x=1 HTTP/1.0\r\n", 0), 0u) << server.received();
    EXPECT_NE(server.received().find("\r\nHost: 127.0.0.1:"), std::string::npos) << server.received();
  }
}

// The listening port never answers, so no TLS handshake or HTTP reply can take place. The request
// still succeeds, with status 0 because no answer was read.
TEST_F(WebRequestTest, HttpsOnlyNeedsTheConnection) {
  LocalPort listening(true);
  useNetwork();
  auto request = web.get(listening.url("https"));
  ASSERT_TRUE(stepUntilDone(*request));
  EXPECT_FALSE(request->failed()) << request->error();
  EXPECT_EQ(request->status(), 0);
}

TEST(WebRequestLifetime, AWorldCanGoWhileARequestIsUnderWay) {
  LocalPort silent(true);
  // Declared outside the block so that this pointer outlives the world and the request can be read
  // afterwards.
  std::shared_ptr<const WebRequest> request;
  {
    World world;
    WebRequests& web = world.service<Services>().web();
    web.setMode(WebMode::Network);
    web.setTimeout(200ms);
    request = web.get(silent.url());
    world.step(1.0 / 60.0);
  }
  // The worker ends on its own; the request it no longer feeds simply stays undone.
  std::this_thread::sleep_for(400ms);
  EXPECT_FALSE(request->isDone());
}

}  // namespace
}  // namespace sv
