#pragma once

/// The level flow's side of a shot bystander: whoever kills one raises the flag (it is
/// `innocent::isinnokill` under the targets' name), and `bulletcounter` reads and clears it.
struct InnocentLoss {
    static inline bool raised = false;
};
