#pragma once

// The code editors as a feature of the IDE: what they add to the shell at
// start. So far the function catalogue: loaded from "api.json" during the
// environment set-up, its messages shown as message boxes.

#include "shell/api/IShell.h"

class EditorsFeature final : public IFeature {
public:
    void Register(IShell& shell) override;
};
