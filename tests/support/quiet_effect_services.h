// Effect services for running the effect's reference inside a test: nothing
// cancels, nothing is shown, and a request for scratch image 1 gets none
// (the caller provides it up front).
#pragma once

#include <gtest/gtest.h>

#include "effect_services.h"

namespace vel::test {

class QuietEffectServices final : public vel::effect::EffectServices {
public:
    int reportProgress(int, int) override { return 0; }
    void sleepMilliseconds(int) override {}
    void showProgressPicture(const char*) override {}
    void showUnsupportedMode(const char*, const char*) override {
        ADD_FAILURE() << "unsupported mode";
    }
    void* requestScratchImage() override { return nullptr; }
};

}  // namespace vel::test
