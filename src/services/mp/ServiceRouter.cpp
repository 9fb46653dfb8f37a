/*
 * Passes connection events to the multiplayer core first and then to the cloud core, if there is
 * one. Only bodies that PeekCloudType recognises are decoded here.
 */
#include "services/mp/ServiceRouter.h"


namespace vantor::services::mp {

ServiceRouter::ServiceRouter(ServerCore& core, std::shared_ptr<cloud::CloudCore> cloud)
    : core_(core), cloud_(std::move(cloud)) {}

void ServiceRouter::Connect(ConnId id) {
  core_.Connect(id);
  if (cloud_) cloud_->Connect(id);
}

void ServiceRouter::Receive(ConnId id, std::span<const uint8_t> body) {
  if (!cloud::PeekCloudType(body)) return core_.Receive(id, body);
  // Cloud bodies bypass core_.Receive, so they must pass Admit here, before any decoding work.
  if (!core_.Admit(id)) return;
  std::string error;
  auto message = cloud::DecodeCloudBody(body, /*fromClient=*/true, error);
  if (!message) return core_.CloseConnection(id, CloseCode::ProtocolError, "cloud message: " + error);
  if (cloud_) return cloud_->Receive(id, std::move(*message));
  // A message for which UnavailableReply yields nothing goes unanswered, and the connection stays
  // open.
  if (const auto reply = cloud::UnavailableReply(*message)) core_.SendFrame(id, cloud::EncodeCloudFrame(*reply));
}

void ServiceRouter::Disconnected(ConnId id) {
  core_.Disconnected(id);
  if (cloud_) cloud_->Disconnected(id);
}

void ServiceRouter::TakeCloudReplies() {
  if (!cloud_) return;
  for (auto& [id, reply] : cloud_->TakeReplies()) core_.SendFrame(id, cloud::EncodeCloudFrame(reply));
}

}  // namespace vantor::services::mp
