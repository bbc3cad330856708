#pragma once

#include "engine/Application.h"

namespace sample {

/// The engine's own sample application: one scene showing every kind of node, for checking the engine by eye
/// and for end-to-end tests of the shells. Needs no app package.
class SampleApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void fillState(engine::Json& state) const override;
};

} // namespace sample
