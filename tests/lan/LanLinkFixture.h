#pragma once
// A LAN object (match record and TCP link) in a headless runtime, linked over loopback to a raw
// test-side peer that plays the other phone with its own bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/LevelChanger.h"
#include "core/LoadingScreen.h"
#include "core/Notifications.h"
#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/AllowList.h"
#include "engine/ui/Text.h"
#include "lan/FrameCutter.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/TCPConnection.h"
#include "support/RawSocket.h"
#include "lan/LoopbackRuntimeFixture.h"

namespace vantor::testing {

class LanLinkFixture : public LoopbackRuntimeFixture {
 protected:
  void SetUp() override {
    LoopbackRuntimeFixture::SetUp();
    lan = runtime.CreateObject("LAN");
    data = lan->AddComponent<LocalMultiplayerData>();
    link = lan->AddComponent<TCPConnection>();
    link->localData = data;
    link->bindAddress = "127.0.0.1";
    link->port = 0;
  }
  // The app around the LAN screens: its state in the LAN mode (the object stays inactive, so that
  // it does not boot the game), the scene changer and the notice bar (returned).
  engine::ui::Text* SetUpLanApp() {
    engine::Object* state = runtime.CreateObject("SystemManager");
    state->SetActive(false);
    SystemManager::i = state->AddComponent<SystemManager>();
    SystemManager::i->mode = GameMode::LocalMultiplayer;
    engine::Object* changer = runtime.CreateObject("LevelChanger");
    changer->AddComponent<LoadingScreen>();
    changer->AddComponent<LevelChanger>();
    engine::Object* notices = runtime.CreateObject("Notifications");
    auto* text = notices->AddComponent<engine::ui::Text>();
    notices->AddComponent<Notifications>()->barText = text;
    return text;
  }

  // This phone as the guest, connected to the raw peer as the host.
  void ConnectAsGuest() {
    data->ChangePlayerType(false);
    server = testsupport::RawSocket::Listen("127.0.0.1");
    link->ConnectToHost("127.0.0.1", server.localPort());
    ASSERT_TRUE(StepUntil([&] { return link->isConnected; }));
    peer = server.Accept();
    ASSERT_TRUE(peer.valid());
  }
  // This phone as the host, with the raw peer connected as the guest.
  void ConnectAsHost() {
    data->ChangePlayerType(true);
    ASSERT_TRUE(link->isServer);
    peer = testsupport::RawSocket::Connect(link->listeningPort());
    ASSERT_TRUE(StepUntil([&] { return link->isConnected; }));
  }

  // The next payload the raw peer receives, or nothing within the time-out; frames keep running.
  std::optional<Bytes> PeerReceives(int timeoutMs = 2000) {
    std::optional<Bytes> payload;
    StepUntil([&] {
      std::vector<uint8_t> header = peer.ReadExactly(4, 0);
      if (header.empty()) return false;
      if (header.size() < 4) {
        std::vector<uint8_t> rest = peer.ReadExactly(4 - header.size());
        header.insert(header.end(), rest.begin(), rest.end());
      }
      int32_t n = *LanReader(header).Int();
      payload = peer.ReadExactly(static_cast<size_t>(n));
      return true;
    }, timeoutMs);
    return payload;
  }
  void PeerSends(const Bytes& payload) { ASSERT_TRUE(peer.SendAll(Frame(payload))); }

  engine::Object* lan = nullptr;
  LocalMultiplayerData* data = nullptr;
  TCPConnection* link = nullptr;
  testsupport::RawSocket server, peer;
};

}  // namespace vantor::testing
