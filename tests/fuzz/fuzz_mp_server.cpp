// Frame sequences from two fake connections into the multiplayer server core, on a stepped clock.
// After every step the room state must stay consistent: no object or kept call of an absent
// player, an ordered player list with a present master, no empty room.
//
// Input: a list of records. Byte 0 picks the action (low two bits: connection 0 or 1 sends a
// frame, the clock advances, or a connection drops and comes back); bytes 1-2 are the length of
// the frame body that follows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "services/mp/ServerCore.h"

using namespace vantor::services::mp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t now = 0;
  ServerLimits limits;
  limits.regions = {"eu", "us"};
  limits.maxRoomPlayers = 4;
  limits.objectsPerActor = 8;
  limits.objectsPerRoom = 12;
  limits.keptCallsPerRoom = 6;
  limits.outboundBytes = 64 << 10;
  limits.pressureBytes = 16 << 10;
  ServerCore core(limits, [&now] { return now; });
  ConnId ids[2] = {1, 2};
  core.Connect(ids[0]);
  core.Connect(ids[1]);
  size_t at = 0;
  while (at + 3 <= size) {
    const uint8_t action = data[at];
    const size_t length = data[at + 1] | (static_cast<size_t>(data[at + 2]) << 8);
    at += 3;
    switch (action & 3) {
      case 0:
      case 1: {
        const size_t n = std::min(length, size - at);
        core.Receive(ids[action & 1], std::span<const uint8_t>(data + at, n));
        at += n;
        break;
      }
      case 2:
        now += length * 10;
        core.Tick();
        break;
      case 3: {
        ConnId& id = ids[(action >> 2) & 1];
        core.Disconnected(id);
        id += 2;
        core.Connect(id);
        break;
      }
    }
    // A transport drains what is queued, and closes what asks to be closed.
    for (ConnId ready : core.TakeReady()) {
      std::string out;
      if (core.Drain(ready, out)) {
        core.Disconnected(ready);
        for (ConnId& id : ids)
          if (id == ready) {
            id += 2;
            core.Connect(id);
          }
      }
    }
    const std::string broken = core.CheckInvariants();
    if (!broken.empty()) {
      std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
      std::abort();
    }
  }
  return 0;
}
