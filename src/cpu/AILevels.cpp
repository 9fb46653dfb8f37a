// The level routines. Lv1 walks and attacks at random; Lv2 and Lv3 answer the opponent's attack
// states with moves timed to the attack's progress, chosen by the opponent's element. A timed move
// runs on a tick only while the opponent's state is inside its window, and the windows of a state
// are each tested on their own, so one tick can run several moves.
#include "core/AnimatorStatesManager.h"
#include "core/DamageOnCollision.h"
#include "cpu/AI.h"

namespace vantor {

bool AI::SpecialRule() {
  auto* damage = GetComponent<DamageOnCollision>();
  const float charge = damage ? damage->specialCharge : 0.f;
  const bool fireReady = cpuElement == "Fire" && charge > kSpecialChargeReady && anim &&
                         anim->GetInteger("NumSpecials") == 1;
  const bool opponentWeak = charge > kSpecialChargeReady && OpponentFlag("Weak");
  if (!fireReady && !opponentWeak) return false;
  Special();
  return true;
}

void AI::Lv1() {
  if (blockActive) return;
  if (OwnFlag("Stunned")) {
    restore();
    return;
  }
  moving = true;
  if (direction == 0) direction = 1;
  if (OpponentIn("Freeze")) {
    UpAtk();
    return;
  }
  const float d = DistanceFromPlayer();
  if (d < 5.f) {
    switch (Draw(0, 3)) {
      case 2: BackFlip(); break;
      case 1:
        if (OpponentFlag("Attack"))
          Timed(&AI::Block, 0.2f, 0.6f);
        else
          RandomAtk();
        break;
      default: RandomAtk(); break;
    }
    return;
  }
  const int r = Draw(1, 50);
  if (r <= 2)
    RandomAtk();
  else if (r == 3)
    Jump();
  else if (r == 4)
    d > 10.f ? Roll() : BackFlip();
}

void AI::Lv2() {
  if (blockActive) return;
  if (OwnFlag("Stunned")) {
    restore();
    return;
  }
  auto* hub = GetComponent<AnimatorStatesManager>();
  if (hub && hub->awakening && DistanceFromCenter() < 5.f) {
    RandomAtk();
    return;
  }
  if (SpecialRule()) return;
  if (Draw(0, 11) == 10) {
    RandomAtk();
    return;
  }
  moving = true;
  if (OpponentIn("Freeze")) {
    UpAtk();
    return;
  }
  const float d = DistanceFromPlayer();
  if (d < 5.f) {
    if (Draw(0, 3) == 2)
      BackFlip();
    else
      RandomAtk();
    return;
  }

  const std::string state = OpponentState();
  const std::string& e = playerElement;
  // The sidestep-then-block answer, only while walking straight at the opponent.
  auto jumpThenBlock = [&] {
    if (direction != 0) return;
    Timed(&AI::Jump, 0.4f, 0.8f);
    Block();
  };
  bool rowApplied = true;
  bool weakCheck = false;

  if (state == "BasicAttack") {
    if (e == "Fire" || e == "Water" || e == "Earth" || e == "Light")
      Timed(&AI::Roll, 0.4f, 0.8f);
    else if (e == "Air")
      jumpThenBlock();
    else if (e == "Shadow")
      EvadeAttack();
  } else if (state == "BasicAttack2") {
    if (e == "Fire") {
      Timed(&AI::Block, 0.f, 0.6f);
    } else if (e == "Water" || e == "Earth") {
      jumpThenBlock();
    } else if (e == "Air") {
      Timed(&AI::Roll, 0.2f, 0.6f);
    } else if (e == "Light") {
      Timed(&AI::RandomAtk, 0.f, 0.2f);
      Timed(&AI::Block, 0.3f, 0.6f);
    } else if (e == "Shadow") {
      if (d < 15.f) Timed(&AI::Roll, 0.f, 0.4f);
      Timed(&AI::FastAttack, 0.f, 0.3f);
    }
  } else if (state == "UpAttack") {
    if (e == "Fire") {
      if (d < 10.f) {
        direction = 1;
        Timed(&AI::BackFlip, 0.f, 0.4f);
      }
      Timed(&AI::BasicAtk, 0.6f, 0.8f);
    } else if (e == "Water" || e == "Shadow") {
      Timed(&AI::BasicAtk, 0.f, 0.1f);
      Timed(&AI::Jump, 0.3f, 0.6f);
      Timed(&AI::RandomAtk, 0.8f, 1.f);
    } else if (e == "Earth" || e == "Air") {
      Timed(&AI::Roll, 0.25f, 0.5f);
      Timed(&AI::RandomAtk, 0.6f, 0.8f);
    } else if (e == "Light") {
      if (d < 10.f) {
        direction = 1;
        Timed(&AI::BackFlip, 0.f, 0.3f);
      }
      Timed(&AI::Jump, 0.3f, 0.6f);
      Timed(&AI::BasicAtk, 0.6f, 0.8f);
    }
  } else if (state == "UpAttack2") {
    Timed(&AI::BasicAtk, 0.f, 0.1f);
    Timed(&AI::Jump, 0.3f, 0.8f);
    Timed(&AI::RandomAtk, 0.8f, 1.f);
    weakCheck = true;
  } else if (state == "RightAttack" || state == "LeftAttack") {
    if (e == "Fire" || e == "Light") {
      if (d < 6.f)
        Timed(&AI::Block, 0.f, 0.5f);
      else
        Timed(&AI::RandomAtk, 0.f, 0.4f);
    } else if (e == "Water") {
      Timed(&AI::UpAtk, 0.f, 0.3f);
      Timed(&AI::RandomAtk, 0.3f, 0.8f);
    } else if (e == "Earth" || e == "Air") {
      Timed(&AI::Roll, 0.3f, 0.8f);
    } else if (e == "Shadow") {
      Timed(&AI::FastAttack, 0.1f, 0.3f);
      if (state == "LeftAttack") {
        if (d < 10.f)
          Timed(&AI::Roll, 0.3f, 0.8f);
        else
          RandomAtk();
      }
    }
  } else if (state == "RightAttack2" || state == "LeftAttack2") {
    if (e == "Fire") {
      if (d < 15.f)
        Timed(&AI::DownAtk, 0.2f, 0.8f);
      else
        Timed(&AI::Roll, 0.2f, 0.8f);
    } else if (e == "Water" || e == "Earth" || e == "Shadow") {
      Timed(&AI::RandomAtk, 0.f, 0.4f);
    } else if (e == "Air") {
      Timed(&AI::BasicAtk, 0.f, 0.3f);
      Timed(&AI::Roll, 0.3f, 0.8f);
    } else if (e == "Light") {
      Timed(&AI::Roll, 0.f, 0.5f);
    }
  } else if (state == "DownAttack") {
    if (e == "Fire" || e == "Water") {
      if (d > 10.f)
        Timed(&AI::UpAtk, 0.f, 0.5f);
      else
        Timed(&AI::Block, 0.5f, 1.f);
    } else if (e == "Earth" || e == "Air") {
      Timed(&AI::Jump, 0.3f, 0.8f);
    } else if (e == "Light") {
      if (d > 15.f)
        Timed(&AI::UpAtk, 0.f, 0.3f);
      else
        Timed(&AI::Block, 0.3f, 0.8f);
    } else if (e == "Shadow") {
      Timed(&AI::UpAtk, 0.3f, 1.f);
    }
  } else if (state == "DownAttack2") {
    if (e == "Fire") {
      if (d > 15.f)
        Timed(&AI::UpAtk, 0.f, 0.6f);
      else
        Timed(&AI::Block, 0.3f, 1.f);
    } else if (e == "Water") {
      Timed(&AI::BasicAtk, 0.f, 0.2f);
      if (d < 7.f)
        BackFlip();
      else
        Timed(&AI::Jump, 0.4f, 0.8f);
    } else if (e == "Earth" || e == "Light") {
      Timed(&AI::Jump, 0.3f, 0.8f);
    } else if (e == "Air") {
      Timed(&AI::Block, 0.4f, 0.8f);
    } else if (e == "Shadow") {
      Timed(&AI::RandomAtk, 0.f, 0.6f);
    }
  } else if (state == "JumpR" || state == "JumpL") {
    Timed(&AI::RandomAtk, 0.f, 0.5f);
  } else {
    rowApplied = false;
  }

  if ((!rowApplied || weakCheck) && OpponentFlag("Weak")) direction = 0;
}

void AI::Lv3() {
  if (playerElement == "Shadow") {
    Lv2();
    return;
  }
  if (blockActive) return;
  if (OwnFlag("Stunned")) {
    restore();
    return;
  }
  moving = true;
  auto* hub = GetComponent<AnimatorStatesManager>();
  if (hub && hub->awakening && DistanceFromCenter() < 10.f) {
    RandomAtk();
    return;
  }
  if (OpponentIn("Movement")) {
    const int r = Draw(0, 40);
    if (r == 10) {
      RandomSideOrBasic();
      return;
    }
    if (r >= 31) direction = 0;
  }
  if (OpponentIn("Freeze") || OpponentIn("PrisonFree")) {
    UpAtk();
    return;
  }
  const std::string& e = playerElement;
  if (OpponentIn("Special")) {
    if (e == "Air")
      Timed(&AI::Block, 0.f, 0.8f);
    else
      Timed(&AI::Jump, 0.f, 0.8f);
    return;
  }
  if (SpecialRule()) return;

  const float d = DistanceFromPlayer();
  if (d < 5.f) {
    if (OpponentIn("Movement") || OpponentFlag("Blocking")) RandomAtk();
    const int r = Draw(0, 30);
    if (r == 0)
      BackFlip();
    else if (r <= 3)
      RandomAtk();
  }

  const std::string state = OpponentState();
  const bool airCpu = cpuElement == "Air";

  if (state == "BasicAttack") {
    if (e == "Air") {
      if (d < 7.f)
        Timed(&AI::Block, 0.2f, 0.6f);
      else
        direction = 1;
      Timed(&AI::RandomAtk, 0.4f, 0.8f);
    } else if (e == "Water") {
      EvadeAttack();
      Timed(&AI::Roll, 0.3f, 0.7f);
    } else if (e == "Earth") {
      if (d < 10.f)
        EvadeAttack();
      else if (d >= 15.f)
        direction = 1;
      else
        Timed(&AI::Roll, 0.3f, 0.7f);
    } else if (e == "Fire") {
      EvadeAttack();
      if (d > 10.f)
        direction = 1;
      else
        Timed(&AI::Roll, 0.3f, 0.5f);
      Timed(&AI::RandomAtk, 0.5f, 0.9f);
    } else if (e == "Light") {
      if (d < 10.f) {
        EvadeAttack();
      } else {
        Timed(&AI::RandomAtk, 0.f, 0.1f);
        Timed(&AI::EvadeAttackDelay, 0.3f, 0.7f);
      }
      Timed(&AI::RandomAtk, 0.7f, 0.9f);
    }
  } else if (state == "BasicAttack2") {
    if (e == "Air") {
      EvadeAttack();
      if (d < 10.f)
        Timed(&AI::Roll, 0.2f, 0.6f);
      else
        direction = 1;
      Timed(&AI::RandomAtk, 0.5f, 0.9f);
    } else if (e == "Water") {
      if (d < 5.f) {
        Timed(&AI::Block, 0.2f, 0.4f);
      } else {
        direction = -1;
        Timed(&AI::RandomAtk, 0.4f, 0.8f);
      }
    } else if (e == "Earth") {
      if (d < 5.f) {
        Timed(&AI::Block, 0.2f, 0.6f);
        Timed(&AI::RandomAtk, 0.6f, 0.9f);
      } else {
        direction = -1;
        Timed(&AI::RandomAtk, 0.5f, 0.7f);
      }
    } else if (e == "Fire") {
      if (d < 10.f)
        Timed(&AI::BackFlip, 0.1f, 0.2f);
      else
        direction = -1;
      Timed(&AI::RandomAtk, 0.5f, 0.9f);
    } else if (e == "Light") {
      Timed(&AI::FastAttack, 0.f, 0.1f);
      Timed(&AI::Jump, 0.3f, 0.7f);
      Timed(&AI::FastAttack, 0.7f, 0.9f);
    }
  } else if (state == "UpAttack") {
    if (e == "Air") {
      if (d < 10.f) {
        Timed(&AI::BasicAtk, 0.f, 0.1f);
        EvadeAttack();
        Timed(&AI::Roll, 0.1f, 0.4f);
        Timed(&AI::RandomAtk, 0.5f, 0.9f);
      } else {
        EvadeAttack();
        Timed(&AI::Roll, 0.2f, 0.6f);
        Timed(&AI::RandomAtk, 0.6f, 0.9f);
      }
    } else if (e == "Water") {
      if (d < 15.f) {
        Timed(&AI::BasicAtk, 0.f, 0.1f);
        Timed(&AI::Roll, 0.3f, 0.5f);
        Timed(&AI::RandomAtkFront, 0.5f, 0.7f);
      } else {
        Timed(&AI::UpAtk, 0.f, 0.1f);
        Timed(&AI::Roll, 0.3f, 0.5f);
      }
    } else if (e == "Earth") {
      EvadeAttack();
      Timed(&AI::Roll, 0.3f, 0.5f);
      Timed(&AI::RandomAtk, 0.5f, 0.8f);
    } else if (e == "Fire") {
      if (d <= 10.f) {
        Timed(&AI::BasicAtk, 0.f, 0.1f);
        Timed(&AI::Jump, 0.2f, 0.5f);
      } else {
        direction = 1;
      }
      Timed(&AI::RandomAtk, 0.5f, 0.9f);
    } else if (e == "Light") {
      if (d < 10.f) Timed(&AI::FastAttack, 0.f, 0.1f);
      Timed(&AI::Jump, 0.3f, 0.5f);
      Timed(&AI::RandomAtk, 0.5f, 0.9f);
    }
  } else if (state == "UpAttack2") {
    if (e == "Air") {
      if (d < 5.f) {
        Timed(&AI::DownAtk, 0.1f, 0.3f);
        Timed(&AI::Block, 0.3f, 0.6f);
      } else {
        Timed(&AI::Jump, 0.3f, 0.6f);
      }
      Timed(&AI::RandomAtk, 0.6f, 0.9f);
    } else if (e == "Water") {
      if (d < 15.f) {
        Timed(&AI::BasicAtk, 0.f, 0.15f);
        Timed(&AI::Jump, 0.2f, 0.5f);
        Timed(&AI::RandomAtk, 0.5f, 0.7f);
      } else {
        Timed(&AI::Jump, 0.3f, 0.6f);
        Timed(&AI::RandomAtk, 0.5f, 0.9f);
      }
    } else if (e == "Earth") {
      Timed(&AI::BasicAtk, 0.f, 0.15f);
      Timed(&AI::Jump, 0.3f, 0.6f);
      Timed(&AI::RandomAtk, 0.6f, 0.9f);
    } else if (e == "Fire") {
      if (d < 15.f) {
        Timed(&AI::BasicAtk, 0.f, 0.1f);
        Timed(&AI::Jump, 0.2f, 0.5f);
      } else {
        Timed(&AI::Jump, 0.3f, 0.5f);
      }
      Timed(&AI::RandomAtk, 0.5f, 0.9f);
    } else if (e == "Light") {
      if (d < 10.f) {
        Timed(&AI::RandomAtkFront, 0.f, 0.1f);
        Timed(&AI::BackFlip, 0.1f, 0.4f);
      }
      direction = 1;
      Timed(&AI::RandomAtk, 0.5f, 0.9f);
    }
  } else if (state == "RightAttack" || state == "LeftAttack") {
    if (e == "Air") {
      EvadeAttack();
      Timed(&AI::Roll, 0.3f, 0.5f);
      Timed(&AI::RandomAtk, 0.5f, 0.9f);
    } else if (e == "Water") {
      Timed(&AI::RandomAtkStrong, 0.f, 0.5f);
    } else if (e == "Earth") {
      EvadeAttack();
      if (airCpu)
        Timed(&AI::Block, 0.3f, 0.6f);
      else
        Timed(&AI::Roll, 0.3f, 0.6f);
      Timed(&AI::RandomAtk, 0.6f, 0.9f);
    } else if (e == "Fire") {
      if (d < 5.f) {
        Timed(&AI::Block, 0.1f, 0.3f);
        Timed(&AI::Block, 0.3f, 0.7f);
        Timed(&AI::RandomAtk, 0.7f, 0.9f);
      } else {
        Timed(&AI::RandomAtk, 0.f, 0.5f);
      }
    } else if (e == "Light") {
      if (d < 7.f) {
        Timed(&AI::BackFlip, 0.f, 0.5f);
        Timed(&AI::RandomAtk, 0.5f, 0.9f);
      } else {
        Timed(&AI::RandomAtk, 0.1f, 0.5f);
      }
    }
  } else if (state == "RightAttack2" || state == "LeftAttack2") {
    if (e == "Air") {
      Timed(&AI::RandomAtk, 0.1f, 0.2f);
      if (airCpu)
        Timed(&AI::Block, 0.2f, 0.6f);
      else if (d <= 15.f)
        Timed(&AI::BackFlip, 0.2f, 0.6f);
      else
        Timed(&AI::Roll, 0.2f, 0.6f);
      Timed(&AI::RandomAtk, 0.6f, 0.9f);
    } else if (e == "Water") {
      if (d < 10.f)
        BackFlip();
      else
        Timed(&AI::RandomAtk, 0.1f, 0.6f);
    } else if (e == "Earth") {
      if (d < 10.f) {
        Timed(&AI::BackFlip, 0.1f, 0.4f);
        Timed(&AI::RandomAtk, 0.4f, 0.9f);
      } else {
        Timed(&AI::RandomAtk, 0.1f, 0.6f);
      }
    } else if (e == "Fire") {
      EvadeAttack();
      Timed(&AI::Roll, 0.3f, 0.5f);
      Timed(&AI::RandomAtk, 0.5f, 0.9f);
    } else if (e == "Light") {
      EvadeAttack();
      Timed(&AI::Roll, 0.3f, 0.6f);
      Timed(&AI::RandomAtk, 0.6f, 0.9f);
    }
  } else if (state == "DownAttack") {
    if (e == "Air") {
      if (d < 10.f) {
        Timed(&AI::FastAttackFloor, 0.f, 0.1f);
        Timed(&AI::Jump, 0.2f, 0.5f);
        Timed(&AI::RandomAtk, 0.6f, 0.9f);
      } else if (d < 18.f) {
        Timed(&AI::Jump, 0.4f, 0.6f);
        Timed(&AI::RandomAtk, 0.6f, 0.9f);
      } else {
        Timed(&AI::UpAtk, 0.1f, 0.3f);
        Timed(&AI::Jump, 0.6f, 0.9f);
      }
    } else if (e == "Water") {
      if (d < 15.f) {
        direction = 1;
        Timed(&AI::UpAtk, 0.f, 0.1f);
        Timed(&AI::RandomAtk, 0.8f, 0.9f);
      } else {
        Timed(&AI::UpAtk, 0.1f, 0.5f);
      }
    } else if (e == "Earth") {
      if (d < 10.f) {
        Timed(&AI::Jump, 0.1f, 0.3f);
        Timed(&AI::Block, 0.3f, 0.6f);
        Timed(&AI::RandomAtk, 0.6f, 0.9f);
      } else {
        Timed(&AI::RandomAtk, 0.f, 0.1f);
        direction = 1;
        Timed(&AI::RandomAtk, 0.6f, 0.9f);
      }
    } else if (e == "Fire") {
      if (d < 10.f) {
        Timed(&AI::BackFlip, 0.1f, 0.6f);
        Timed(&AI::Block, 0.6f, 1.f);
      } else {
        Timed(&AI::UpAtk, 0.1f, 0.5f);
        Timed(&AI::RandomAtk, 0.5f, 0.9f);
      }
    } else if (e == "Light") {
      if (d < 15.f) {
        Timed(&AI::FastAttackFloor, 0.f, 0.1f);
        Timed(&AI::Block, 0.3f, 0.6f);
        Timed(&AI::RandomAtk, 0.3f, 0.9f);
      } else {
        Timed(&AI::RandomAtk, 0.1f, 0.2f);
        direction = 1;
        Timed(&AI::RandomAtk, 0.6f, 0.9f);
      }
    }
  } else if (state == "DownAttack2") {
    if (e == "Air") {
      if (d < 20.f) {
        Timed(&AI::BasicAtk, 0.f, 0.1f);
        Timed(&AI::Block, 0.2f, 0.5f);
        Timed(&AI::RandomAtk, 0.5f, 0.9f);
      } else {
        Timed(&AI::UpAtk, 0.1f, 0.3f);
        Timed(&AI::RandomAtkStrong, 0.3f, 0.7f);
        Timed(&AI::RandomAtk, 0.7f, 0.9f);
      }
    } else if (e == "Water") {
      if (OpponentTime() < 0.2f)
        RandomAtk();
      else if (d <= 10.f)
        Timed(&AI::Block, 0.5f, 0.9f);
      else
        Timed(&AI::Jump, 0.5f, 0.9f);
    } else if (e == "Earth") {
      Timed(&AI::RandomAtk, 0.5f, 0.9f);
    } else if (e == "Fire") {
      Timed(&AI::EvadeAttackDelay, 0.5f, 0.7f);
      Timed(&AI::RandomAtk, 0.7f, 0.9f);
    } else if (e == "Light") {
      if (d < 5.f) {
        Timed(&AI::BackFlip, 0.f, 0.6f);
        Timed(&AI::RandomAtk, 0.6f, 0.9f);
      } else {
        Timed(&AI::FastAttack, 0.f, 0.2f);
        Timed(&AI::Jump, 0.2f, 0.4f);
        Timed(&AI::RandomAtk, 0.4f, 0.9f);
      }
    }
  } else if (state == "JumpR" || state == "JumpL") {
    // Two fighters side-attack the other way round.
    const bool mirrored = object().name == "Diana(Clone)" || object().name == "Aura(Clone)";
    const bool left = (state == "JumpR") != mirrored;
    Timed(left ? &AI::SideAtkL : &AI::SideAtkR, 0.f, 0.5f);
  } else if (OpponentFlag("Weak")) {
    Lv3Weak();
  }
}

void AI::Lv3Weak() {
  const float d = DistanceFromPlayer();
  const int set = MoveSet();
  const std::string& e = cpuElement;
  if (set != 0 && set != 1) return;
  const bool first = set == 0;
  if (e == "Air") {
    if (first)
      direction == 1 ? DownAtk() : BasicAtk();
    else
      d >= 15.f ? RandomSideOrUpAtk() : RandomAtkStrong();
  } else if (e == "Water") {
    if (first)
      RandomAtk();
    else
      d >= 10.f ? RandomAtkStrong() : RandomAtkSide();
  } else if (e == "Earth") {
    if (first)
      DownAtk();
    else
      d < 10.f ? RandomAtkSide() : RandomAtkFront();
  } else if (e == "Fire") {
    if (first)
      d < 10.f ? RandomAtkStrong() : UpAtk();
    else
      RandomAtkButDownAtk();
  } else if (e == "Light") {
    if (first)
      d < 7.f ? RandomAtkSide() : RandomAtkStrong();
    else
      RandomAtkFront();
  }
}

}  // namespace vantor
