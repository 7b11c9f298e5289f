#pragma once

namespace qn {

// The LM317 family's figures the adjustable design rests on: the calculation
// of R2, the model of the stage, its netlist and the checks' words all take
// them from here. Vout = Vref (1 + R2 / R1) + Iadj R2.
inline constexpr double lm317_vref_typical = 1.25;
inline constexpr double lm317_vref_minimum = 1.20;  // the datasheet's lowest reference
inline constexpr double lm317_iadj_typical = 50e-6;
inline constexpr double lm317_r1_ohms = 240;

}  // namespace qn
