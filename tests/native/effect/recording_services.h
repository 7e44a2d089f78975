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
    int workerThreads() override { return threads; }

    // The progress calls as runs of one total: each run's total and its last
    // figure. The effect's steps each report in a range of their own and
    // must end where the reference ends them; what comes between is free.
    std::vector<std::pair<int, int>> progressRanges() const {
        std::vector<std::pair<int, int>> ranges;
        for (const auto& [done, total] : progress) {
            if (ranges.empty() || ranges.back().first != total) ranges.emplace_back(total, done);
            ranges.back().second = done;
        }
        return ranges;
    }
    // Whether the figures never go back within a run of one total.
    bool progressNeverGoesBack() const {
        for (std::size_t i = 1; i < progress.size(); ++i)
            if (progress[i].second == progress[i - 1].second &&
                progress[i].first < progress[i - 1].first)
                return false;
        return true;
    }

    int cancelFromCall = -1;  // progress call index (0-based) from which on to cancel
    int threads = 1;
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
