// Services that record what the effect asked of the framework, and can
// answer a cancel from a chosen progress call on.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "effect_services.h"
#include "memory_request.h"

namespace vel::effect::testing {

class RecordingServices : public EffectServices {
  public:
    explicit RecordingServices(MemoryRequest* request = nullptr) : request_(request) {}

    int reportProgress(int done, int total) override {
        progress.emplace_back(done, total);
        return cancelFromCall >= 0 && static_cast<int>(progress.size()) > cancelFromCall ? -128 : 0;
    }
    void sleepMilliseconds(int ms) override { sleeps.push_back(ms); }
    void showProgressPicture(const char* name) override { pictures.emplace_back(name); }
    void showUnsupportedMode(const char* caption, const char* text) override {
        messages.emplace_back(caption, text);
    }
    void* requestScratchImage() override {
        ++scratchRequests;
        return request_ && grantScratch ? request_->allocateScratch() : nullptr;
    }

    int cancelFromCall = -1;  // progress call index (0-based) from which on to cancel
    bool grantScratch = true;
    int scratchRequests = 0;
    std::vector<std::pair<int, int>> progress;
    std::vector<int> sleeps;
    std::vector<std::string> pictures;
    std::vector<std::pair<std::string, std::string>> messages;

  private:
    MemoryRequest* request_;
};

}  // namespace vel::effect::testing
