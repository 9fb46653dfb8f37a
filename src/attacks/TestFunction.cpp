/*
 * Gives each of two call lists its own method without arguments, registered by name so that it can
 * be fired from outside this class.
 */
#include "attacks/TestFunction.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

void TestFunction::Callfunctions() { functions.Invoke(); }
void TestFunction::Callfunctions2() { functions2.Invoke(); }

ENGINE_REFLECT(TestFunction) {
  Field("functions", &TestFunction::functions);
  Field("functions2", &TestFunction::functions2);
  Method("Callfunctions", &TestFunction::Callfunctions);
  Method("Callfunctions2", &TestFunction::Callfunctions2);
}

}  // namespace vantor
