/*
 * Links one device's user record to the scene in both directions. The first frame stores the
 * device id and opens a listener whose events end in Show, while CreateNewUser writes the record
 * that listener watches. Other prototypes read userID through the static handle, so it must be
 * filled before they start.
 */
#include "online/Prototypes/DatabaseManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace vantor {

engine::InstanceHandle<DatabaseManager> DatabaseManager::i;

std::string UserJson(const User& user) {
  nlohmann::ordered_json j;
  j["username"] = user.username;
  j["email"] = user.email;
  return j.dump();
}

void DatabaseManager::OnCreated() { i.Claim(this); }

void DatabaseManager::OnFirstFrame() {
  // An instance that does not hold the handle stays idle, with no userID and no listener.
  if (i.get() != this) return;
  services::cloud::CloudClient* cloud = services::cloud::Installed();
  if (!cloud) return;
  userID = cloud->device();
  engine::Ref<DatabaseManager> self(this);
  listener_ = cloud->AddValueListener("users/" + userID + "/username", [self](const services::cloud::ValueEvent& e) {
    if (self) self->HandleValueChanged(e);
  });
}

void DatabaseManager::OnDestroyed() {
  if (services::cloud::CloudClient* cloud = services::cloud::Installed(); cloud && listener_)
    cloud->RemoveValueListener(listener_);
  listener_ = 0;
}

void DatabaseManager::HandleValueChanged(const services::cloud::ValueEvent& change) {
  if (change.error != services::cloud::DbError::None) {
    engine::Log::Error(std::string(services::cloud::DbErrorName(change.error)));
    return;
  }
  std::string text;
  if (change.snapshot.exists) {
    // Parsing does not throw here: bad JSON is simply not a string, so the raw text is shown. A
    // stored "Ann" appears without quotes, and 42 appears as 42.
    const auto value = nlohmann::json::parse(change.snapshot.json, nullptr, false);
    text = value.is_string() ? value.get<std::string>() : change.snapshot.json;
  }
  Show(text);
}

void DatabaseManager::Show(const std::string& text) {
  if (databaseName) databaseName->SetText(text);
}

void DatabaseManager::CreateNewUser() {
  services::cloud::CloudClient* cloud = services::cloud::Installed();
  // An empty userID would leave the path without a device key.
  if (!cloud || userID.empty()) return;
  cloud->SetRawJson("users/" + userID, UserJson({_name ? _name->text() : "", _email ? _email->text() : ""}));
}

ENGINE_REFLECT(DatabaseManager) {
  Field("_name", &DatabaseManager::_name);
  Field("_email", &DatabaseManager::_email);
  Field("databaseName", &DatabaseManager::databaseName);
  Method("CreateNewUser", &DatabaseManager::CreateNewUser);
}

}  // namespace vantor
