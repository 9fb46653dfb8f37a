#pragma once
// Static handles of an earlier online test scene: the host's and the guest's markers with their
// ready flags, the two fighters the input relays drive, and two components without behaviour.
// Each handle is set on its instance's first frame and cleared when that instance goes.
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace vantor {

class Host : public engine::Component {
 public:
  static engine::InstanceHandle<Host> host;
  bool hostReady = false;
  void OnFirstFrame() override { host.Take(this); }
  void OnDestroyed() override { host.Release(this); }
};

class Guest : public engine::Component {
 public:
  static engine::InstanceHandle<Guest> guest;
  bool guestReady = false;
  // Remote-callable: at the master client, marks the guest ready and prepares the battle.
  void SetGuestReady();
  void OnFirstFrame() override { guest.Take(this); }
  void OnDestroyed() override { guest.Release(this); }
};

class Amon : public engine::Component {
 public:
  static engine::InstanceHandle<Amon> amon;
  void OnFirstFrame() override { amon.Take(this); }
  void OnDestroyed() override { amon.Release(this); }
};

class Rina : public engine::Component {
 public:
  static engine::InstanceHandle<Rina> rina;
  void OnFirstFrame() override { rina.Take(this); }
  void OnDestroyed() override { rina.Release(this); }
};

class AnimatorNetwork : public engine::Component {};

class SearchRoomController : public engine::Component {
 public:
  engine::Ref<engine::Object> loading;
  engine::Ref<engine::Object> RoomNotFound;
};

}  // namespace vantor
