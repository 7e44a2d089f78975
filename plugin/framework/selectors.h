// The handlers of the six selectors and the parameter-block plumbing they
// share. Each works on the live globals copy (gLive).
#pragma once

namespace vel {

void DoAbout();
void DoParameters();
void DoPrepare();
void DoStart();
void DoContinue();
void DoFinish();

// Finds the host-kept parameter block or makes one; -108 when that fails.
void ensureParameterBlock();

// Start-of-run set-up of FilterContext from the record and the block.
void initialiseRun();

// Seeds the generator, clears the cells, mirrors the control values and
// raises EventStart.
void loadControlValues();

}  // namespace vel
