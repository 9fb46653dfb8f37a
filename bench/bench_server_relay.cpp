// The multiplayer server's relay on loopback over TLS: one `vantor-server` front (its core thread
// and the IO threads it picks for this machine) and bare service clients in rooms of three. Each
// client sends 20 state samples and 10 calls a second; every message carries its send time, so
// each receiver measures the relay latency.
// Alongside, pairs of clients run room cycles (create, join, both leave) at 50 a second.
//
// BM_BattleRooms/200 is the target load: 200 rooms (600 connections), 18 000 messages in and
// about 36 000 delivered a second. Goal: nothing lost, p99 at most 25 ms. BM_FlatOut sends
// state as fast as the clients can, with the rate limit lifted, and reports what gets through.
// Reported: delivered/s, lost, server_dropped (what the server refused or shed), p50_ms, p90_ms,
// p99_ms, max_ms, cycles/s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/AllowList.h"
#include "services/mp/SelfSignedCert.h"
#include "services/mp/ServiceClient.h"
#include "services/mp/TlsServer.h"
#include "services/mp/TlsTransport.h"
#include "support/TempDir.h"

namespace {

using namespace vantor::services::mp;
using Clock = std::chrono::steady_clock;

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

std::string Stamp(int64_t us) {
  std::string out(8, '\0');
  std::memcpy(out.data(), &us, 8);
  return out;
}
int64_t Unstamp(const std::string& data) {
  int64_t us = 0;
  if (data.size() >= 8) std::memcpy(&us, data.data(), 8);
  return us;
}

struct Harness {
  testsupport::TempDir dir;
  std::unique_ptr<TlsServer> server;
  std::vector<std::shared_ptr<NetThread>> threads;
  std::string ca;
  std::vector<int64_t> latenciesUs;
  uint64_t delivered = 0;

  bool Start(ServerLimits limits) {
    engine::Log::SetMinimumPrintedLevel(engine::LogLevel::Warning);
    engine::net::AllowList::SetCurrent(engine::net::AllowList::Parse("127.0.0.0/8"));
    CertPair pair;
    bool created = false;
    std::string error;
    if (!EnsureSelfSignedCert(dir.path(), "127.0.0.1", pair, created, error)) return false;
    ca = pair.cert.string();
    TlsServer::Options options;
    options.certFile = pair.cert.string();
    options.keyFile = pair.key.string();
    options.limits = std::move(limits);
    options.tickMs = 20;
    server = std::make_unique<TlsServer>(options);
    if (!server->Start(error)) return false;
    server->RunInBackground();
    for (int i = 0; i < 2; ++i) threads.push_back(std::make_shared<NetThread>());
    return true;
  }

  std::unique_ptr<ServiceClient> NewClient(size_t index) {
    TlsTransport::Options t;
    t.host = "127.0.0.1";
    t.port = server->port();
    t.trustedCertFile = ca;
    ServiceClient::Options o;
    o.nick = "c" + std::to_string(index);
    o.silenceMs = 60000;
    auto client = std::make_unique<ServiceClient>(
        std::make_unique<TlsTransport>(threads[index % threads.size()], t), o);
    client->stateReceived.AddListener([this](int32_t, int64_t, uint32_t, const std::string& d) {
      ++delivered;
      latenciesUs.push_back(NowUs() - Unstamp(d));
    });
    client->callReceived.AddListener([this](const IncomingCall& call) {
      ++delivered;
      if (!call.args.empty())
        if (const auto* v = std::get_if<int64_t>(&call.args[0])) latenciesUs.push_back(NowUs() - *v);
    });
    return client;
  }

  static void PumpUntil(std::vector<std::unique_ptr<ServiceClient>>& clients,
                        const std::function<bool()>& done, int seconds) {
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < until && !done()) {
      for (auto& c : clients) c->Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  double Percentile(double p) {
    if (latenciesUs.empty()) return 0;
    const size_t k = std::min(latenciesUs.size() - 1, static_cast<size_t>(p * latenciesUs.size()));
    std::nth_element(latenciesUs.begin(), latenciesUs.begin() + k, latenciesUs.end());
    return latenciesUs[k] / 1000.0;
  }
};

// Rooms of three: every client creates or joins its room and puts one object in it, a fighter for
// the two players and the voice object for the third (a spectator may create nothing else).
bool SeatRooms(Harness& h, std::vector<std::unique_ptr<ServiceClient>>& clients, int rooms,
               std::vector<int64_t>& views) {
  for (int i = 0; i < rooms * 3; ++i) clients.push_back(h.NewClient(i));
  for (auto& c : clients) c->Connect();
  Harness::PumpUntil(clients, [&] {
    return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->IsConnected(); });
  }, 60);
  for (int r = 0; r < rooms; ++r) clients[r * 3]->CreateRoom("r" + std::to_string(r), {});
  Harness::PumpUntil(clients, [&] {
    for (int r = 0; r < rooms; ++r)
      if (!clients[r * 3]->InRoom()) return false;
    return true;
  }, 30);
  for (int r = 0; r < rooms; ++r)
    for (int k = 1; k < 3; ++k) clients[r * 3 + k]->JoinRoom("r" + std::to_string(r));
  Harness::PumpUntil(clients, [&] {
    return std::all_of(clients.begin(), clients.end(),
                       [](auto& c) { return c->InRoom() && c->Players().size() == 3; });
  }, 30);
  for (auto& c : clients) {
    if (!c->InRoom() || c->Players().size() != 3) return false;
    const bool spectator = c->Players()[2].actor == c->LocalActor();
    views.push_back(c->AllocateViewId());
    c->Instantiate(views.back(), spectator ? "VantorPrefabs/PlayerVoice" : "VantorPrefabs/Sora", {0, 0, 0},
                   {0, 0, 0, 1});
  }
  // Every object must be in its room: the state of one the server refused would count as lost.
  const auto seated = [&] {
    return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->Objects().size() == 3; });
  };
  Harness::PumpUntil(clients, seated, 30);
  return seated();
}

// Starts the server and seats the rooms; false (with the benchmark marked failed) when it cannot.
bool Prepare(benchmark::State& state, Harness& h, ServerLimits limits, int rooms,
             std::vector<std::unique_ptr<ServiceClient>>& clients, std::vector<int64_t>& views) {
  if (!h.Start(std::move(limits))) {
    state.SkipWithError("server did not start");
    return false;
  }
  if (!SeatRooms(h, clients, rooms, views)) {
    state.SkipWithError("rooms not seated");
    return false;
  }
  return true;
}

void BM_BattleRooms(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  const double seconds = 3.0;
  for (auto _ : state) {
    Harness h;
    std::vector<std::unique_ptr<ServiceClient>> clients;
    std::vector<int64_t> views;
    if (!Prepare(state, h, {}, rooms, clients, views)) return;
    // Room cycles alongside: ten pairs, each creating a room, the partner joining, both leaving.
    std::vector<std::unique_ptr<ServiceClient>> churn;
    for (int i = 0; i < 20; ++i) churn.push_back(h.NewClient(100000 + i));
    for (auto& c : churn) c->Connect();
    Harness::PumpUntil(churn, [&] {
      return std::all_of(churn.begin(), churn.end(), [](auto& c) { return c->IsConnected(); });
    }, 30);
    struct Pair {
      int stage = 0;  // 0 idle, 1 creating, 2 joining, 3 leaving
      std::string room;
    };
    std::vector<Pair> pairs(10);
    uint64_t cycles = 0, cycleSerial = 0;

    h.delivered = 0;
    h.latenciesUs.clear();
    const int64_t start = NowUs();
    const int64_t end = start + static_cast<int64_t>(seconds * 1e6);
    uint64_t sent = 0;
    std::vector<int64_t> nextState(clients.size()), nextCall(clients.size());
    for (size_t i = 0; i < clients.size(); ++i) {
      nextState[i] = start + static_cast<int64_t>(i * 50000 / clients.size());
      nextCall[i] = start + static_cast<int64_t>(i * 100000 / clients.size());
    }
    int64_t nextCycle = start;
    std::vector<uint32_t> seq(clients.size());
    while (NowUs() < end) {
      const int64_t now = NowUs();
      for (size_t i = 0; i < clients.size(); ++i) {
        if (now >= nextState[i]) {
          clients[i]->SendState(views[i], ++seq[i], Stamp(NowUs()));
          nextState[i] += 50000;
          sent += 2;
        }
        if (now >= nextCall[i]) {
          clients[i]->Call(4001, "PlayAnimation", CallTarget::Others, {NowUs(), std::string("Iddle")});
          nextCall[i] += 100000;
          sent += 2;
        }
        clients[i]->Pump();
      }
      if (now >= nextCycle) {
        for (size_t p = 0; p < pairs.size(); ++p) {
          if (pairs[p].stage != 0) continue;
          pairs[p].stage = 1;
          pairs[p].room = "c" + std::to_string(cycleSerial++);
          churn[p * 2]->CreateRoom(pairs[p].room, {false, true, 2});
          break;
        }
        nextCycle += 20000;
      }
      for (size_t p = 0; p < pairs.size(); ++p) {
        ServiceClient& a = *churn[p * 2];
        ServiceClient& b = *churn[p * 2 + 1];
        a.Pump();
        b.Pump();
        Pair& pair = pairs[p];
        if (pair.stage == 1 && a.InRoom()) {
          b.JoinRoom(pair.room);
          pair.stage = 2;
        } else if (pair.stage == 2 && b.InRoom()) {
          a.LeaveRoom();
          b.LeaveRoom();
          pair.stage = 3;
        } else if (pair.stage == 3 && !a.InRoom() && !b.InRoom()) {
          pair.stage = 0;
          ++cycles;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double elapsed = (NowUs() - start) / 1e6;
    Harness::PumpUntil(clients, [&] { return h.delivered >= sent; }, 10);
    state.counters["delivered/s"] = h.delivered / elapsed;
    state.counters["lost"] = static_cast<double>(sent > h.delivered ? sent - h.delivered : 0);
    state.counters["server_dropped"] = static_cast<double>(h.server->Stats().dropped);
    state.counters["p50_ms"] = h.Percentile(0.50);
    state.counters["p90_ms"] = h.Percentile(0.90);
    state.counters["p99_ms"] = h.Percentile(0.99);
    state.counters["max_ms"] = h.Percentile(1.0);
    state.counters["cycles/s"] = cycles / elapsed;
    clients.clear();
    churn.clear();
    h.server->Stop();
  }
}
BENCHMARK(BM_BattleRooms)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FlatOut(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Harness h;
    ServerLimits limits;
    limits.messagesPerSecond = 1e9;
    limits.burstMessages = 1e9;
    std::vector<std::unique_ptr<ServiceClient>> clients;
    std::vector<int64_t> views;
    if (!Prepare(state, h, limits, rooms, clients, views)) return;
    h.delivered = 0;
    h.latenciesUs.clear();
    const int64_t start = NowUs();
    const int64_t end = start + 2000000;
    uint64_t sent = 0;
    uint32_t seq = 0;
    while (NowUs() < end) {
      ++seq;
      for (size_t i = 0; i < clients.size(); ++i) {
        clients[i]->SendState(views[i], seq, Stamp(NowUs()));
        sent += 2;
        clients[i]->Pump();
      }
    }
    const double elapsed = (NowUs() - start) / 1e6;
    Harness::PumpUntil(clients, [&] { return h.delivered >= sent; }, 10);
    state.counters["delivered/s"] = h.delivered / elapsed;
    state.counters["merged_or_lost"] = static_cast<double>(sent > h.delivered ? sent - h.delivered : 0);
    state.counters["p50_ms"] = h.Percentile(0.50);
    state.counters["p99_ms"] = h.Percentile(0.99);
    clients.clear();
    h.server->Stop();
  }
}
BENCHMARK(BM_FlatOut)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
