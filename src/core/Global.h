#pragma once
// A test hook kept from the game's early development: it does nothing.
namespace vantor::GlobalClass {

class Global {
 public:
  static void TestGlobal() {}
};

}  // namespace vantor::GlobalClass
