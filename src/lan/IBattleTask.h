#pragma once
// One component of a LAN battle, started and reset by the battle task list: Init sets it up for one
// battle (fighters, scene objects, this battle's messages), Reset undoes that. Reset is safe when
// Init never ran.
namespace vantor {

class IBattleTask {
 public:
  virtual ~IBattleTask() = default;
  virtual void Init() = 0;
  virtual void Reset() = 0;
};

}  // namespace vantor
