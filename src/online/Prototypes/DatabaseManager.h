#pragma once
// A trial of the cloud database without an account: a user record keyed by this device, written
// from two text fields, and a label that follows the record's name through a value-changed
// listener. The device's nodes are readable and writable by this device only.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "services/cloud/CloudClient.h"

namespace engine::ui {
class InputField;
class Text;
}  // namespace engine::ui

namespace vantor {

struct User {
  std::string username;
  std::string email;
};

// {"username", "email"}.
std::string UserJson(const User& user);

class DatabaseManager : public engine::Component {
 public:
  static engine::InstanceHandle<DatabaseManager> i;

  engine::Ref<engine::ui::InputField> _name;
  engine::Ref<engine::ui::InputField> _email;
  engine::Ref<engine::ui::Text> databaseName;
  std::string userID;  // this device's unique identifier, set on the first frame

  // Writes {name, e-mail} at "users"/<device>; not awaited.
  void CreateNewUser();
  void HandleValueChanged(const services::cloud::ValueEvent& change);
  // Shows `text` on the database label.
  void Show(const std::string& text);

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  uint64_t listener_ = 0;
};

}  // namespace vantor
