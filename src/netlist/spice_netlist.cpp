#include "netlist/spice_netlist.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "netlist/device_models.h"
#include "netlist/reservoir_choice.h"

namespace qn {
namespace {

// The shortest decimal that reads back to the same value.
template <typename Number>
std::string number(Number value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string single(double value) { return number(static_cast<float>(value)); }

// The lines of a netlist, written one after another.
class Lines {
 public:
  template <typename... Parts>
  void add(const Parts&... parts) {
    (text_.append(parts), ...);
    text_ += '\n';
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

std::string_view required(std::string_view model, std::string_view kind, std::string_view part) {
  if (model.empty()) {
    throw std::invalid_argument("no SPICE model for the " + std::string(kind) + " " + std::string(part));
  }
  return model;
}

double mains_level_factor(MainsLevel level) {
  switch (level) {
    case MainsLevel::low:
      return -1;
    case MainsLevel::nominal:
      return 0;
    case MainsLevel::high:
      return 1;
  }
  return 0;
}

std::string_view kind_words(DesignKind kind) {
  switch (kind) {
    case DesignKind::positive:
      return "fixed positive";
    case DesignKind::negative:
      return "fixed negative";
    case DesignKind::adjustable:
      return "adjustable";
  }
  return "";
}

}  // namespace

std::string_view mains_level_name(MainsLevel level) {
  switch (level) {
    case MainsLevel::low:
      return "low";
    case MainsLevel::nominal:
      return "nominal";
    case MainsLevel::high:
      return "high";
  }
  return "";
}

std::string spice_netlist(const DesignModel& model, const DesignRecord& record, const Assumptions& assumptions,
                          const NetlistRun& run) {
  const MainsLevel level = run.level;
  const bool negative = model.kind == DesignKind::negative;
  const bool adjustable = model.kind == DesignKind::adjustable;
  const std::string_view regulator = required(regulator_model(model.regulator->part), "regulator", model.regulator->part);
  const std::string_view diode = required(diode_model(model.diode->part), "diode", model.diode->part);
  std::string_view transistor;
  if (model.boosted) transistor = required(transistor_model(model.transistor->part), "transistor", model.transistor->part);

  const ReservoirChoice reservoir = choose_reservoir(model, assumptions);
  const double period_s = 1.0 / assumptions.mains_hz;
  const double settle_s = run.settle_cycles * period_s;
  const double stop_s = (run.settle_cycles + run.measured_cycles) * period_s;
  const std::string window = " FROM=" + number(settle_s) + " TO=" + number(stop_s);
  // The regulator's input: behind the sense resistor when Q1 carries the load.
  const std::string reg_in = model.boosted ? "reg_in" : "input";
  // A negative stage is the mirror image of a positive one: the bridge's
  // positive end is grounded, and every blocking diode turns round.
  const std::string plus = negative ? "0" : "input";
  const std::string minus = negative ? "input" : "0";
  auto to_ground_blocking = [&](std::string_view name, const std::string& node) {
    return std::string(name) + (negative ? " " + node + " 0 " : " 0 " + node + " ") + std::string(diode);
  };
  const std::string sign = negative ? "-" : "";

  Lines out;
  out.add("* Quarnelis: ", single(record.output_voltage), " V ", single(model.iload), " A ", kind_words(model.kind),
          " regulator stage (", model.regulator->part, model.boosted ? " with " : "",
          model.boosted ? model.transistor->part : "", ")");
  out.add("*");
  out.add("* Nodes: sec_a and sec_b the transformer secondary; input the rectified");
  out.add("* and filtered input; ", model.boosted ? "reg_in the regulator's input behind the sense resistor; " : "",
          "out the regulated output", adjustable ? "; adj the regulator's adjustment pin." : ".");
  out.add("* Simulate with: ngspice -b FILE. Voltages of a negative stage are below");
  out.add("* ground; the measurements report magnitudes.");
  out.add("");
  out.add("* Conditions: change these to try the stage on another day.");
  out.add("* mains_level: -1 low mains, 0 nominal, 1 high; mains_tolerance the fraction it varies by.");
  out.add(".param mains_level=", number(mains_level_factor(level)), " mains_tolerance=",
          number(assumptions.mains_tolerance), " mains_hz=", number(assumptions.mains_hz));
  out.add("* The transformer secondary at nominal mains (V RMS) and its winding resistance (ohm).");
  out.add(".param secondary_rms=", number(model.secondary_v), " source_ohm=0.05");
  out.add(".param secondary_peak={secondary_rms*sqrt(2)*(1+mains_level*mains_tolerance)}");
  out.add("* The load (A) at the designed output (V); the ambient (deg C).");
  out.add(".param load_current=", single(model.iload), " vout=", single(model.vout), " ambient=",
          number(assumptions.ambient_c));
  if (reservoir.stated) {
    out.add("* The reservoir (F). The design leaves no ripple to allow at low mains, so");
    out.add("* this is the capacitance for 1 V of ripple: expect the output to drop out.");
  } else {
    out.add("* The reservoir (F): ", number(std::round(*model.reservoir_uf)),
            " uF for the design's ripple, rounded up to E6.");
  }
  out.add(".param reservoir=", number(reservoir.farads));
  // A large reservoir takes many cycles to charge from nothing. It starts
  // 1 V below the trough the hand model expects (the peak less two 1 V bridge
  // diodes, less the discharge over a half cycle), as the bridge drops more
  // than that at the charging peaks, and a reservoir below its settled level
  // charges up faster than one above it runs down.
  out.add("* Where the reservoir starts (V), to settle in fewer cycles.");
  out.add(".param reservoir_start={", sign, "max(0, secondary_peak-3-load_current/(2*mains_hz*reservoir))}");
  if (adjustable) {
    out.add("* The potentiometer R2 (ohm) and where it is set.");
    out.add(".param pot_ohm=", single(record.r2_chosen), " r2_setting=", single(record.r2_exact));
  }
  if (model.boosted) {
    out.add("* The pass transistor's gain: its minimum hFE at the designed collector current.");
    const double gain = model.beta > 0 ? model.beta : minimum_gain(*model.transistor, 0);
    out.add(".param q1_hfe=", number(gain));
  }
  out.add(".options temp={ambient}");
  out.add("");

  out.add("* Transformer secondary and bridge rectifier (the bridge uses the design's diode).");
  out.add("Vsec sec_a sec_r SIN(0 {secondary_peak} {mains_hz})");
  out.add("Rsec sec_r sec_b {source_ohm}");
  out.add("* Keeps the secondary from floating while the bridge is off.");
  out.add("Rfloat sec_b 0 1meg");
  out.add("Dbr1 sec_a ", plus, " ", diode);
  out.add("Dbr2 sec_b ", plus, " ", diode);
  out.add("Dbr3 ", minus, " sec_a ", diode);
  out.add("Dbr4 ", minus, " sec_b ", diode);
  out.add("Creservoir input 0 {reservoir} IC={reservoir_start}");
  out.add("");

  if (model.boosted) {
    const std::string_view sense = adjustable ? "R3" : "R1";
    out.add("* Q1 carries the load beyond what turns it on through ", sense, ".");
    out.add(sense, " input reg_in ", number(sense_ohm));
    out.add("XQ1 q1_c q1_b input ", transistor, " hfe={q1_hfe}");
    out.add("Vm_q1_c out q1_c 0");
    out.add("Vm_q1_b reg_in q1_b 0");
    out.add(to_ground_blocking("D1", "reg_in"));
  } else {
    out.add("* D1 across the regulator lets the output capacitor discharge into a shorted input.");
    out.add(negative ? "D1 input out " : "D1 out input ", diode);
  }
  out.add("");

  out.add("* The regulator IC1 (", model.regulator->part, ") with C1 at its input and C2 at its output.");
  out.add("C1 ", reg_in, " 0 0.1u");
  out.add("Vm_ic1_in ", reg_in, " ic1_in 0");
  if (adjustable) {
    out.add("XIC1 ic1_in ic1_out ic1_adj ", regulator, " dropout=", number(model.regulator->dropout_v.value),
            " iq=", number(model.regulator->quiescent_a.value));
    out.add("Vm_ic1_adj adj ic1_adj 0");
  } else {
    out.add("XIC1 ic1_in ic1_out 0 ", regulator, " vout={vout} dropout=", number(model.regulator->dropout_v.value),
            " iq=", number(model.regulator->quiescent_a.value));
  }
  out.add("Vm_ic1_out out ic1_out 0");
  if (adjustable) {
    out.add("* R1 and the potentiometer R2 set the output; the potentiometer's wiper is");
    out.add("* tied to one end, so it is a resistance of r2_setting out of pot_ohm. Below");
    out.add("* the reference the exact R2 is negative: the potentiometer is turned to its end.");
    out.add("R1 out adj ", number(lm317_r1_ohms));
    out.add("R2 adj 0 {max(1m, min(r2_setting, pot_ohm))}");
  }
  out.add("C2 out 0 0.1u");
  out.add("* D2 keeps the output from being pulled the wrong way past ground.");
  out.add(to_ground_blocking("D2", "out"));
  out.add("Rload out 0 {vout/load_current}");
  out.add("");

  out.add("* Probes: the figures the measurements report, as magnitudes.");
  out.add("Bp_input p_input 0 V=", sign, "v(input)");
  out.add("Bp_out p_out 0 V=", sign, "v(out)");
  out.add("Bp_reg_a p_reg_a 0 V=abs(i(Vm_ic1_out))");
  out.add("Bp_reg_w p_reg_w 0 V=v(ic1_in)*i(Vm_ic1_in)+v(ic1_out)*i(Vm_ic1_out)",
          adjustable ? "+v(ic1_adj)*i(Vm_ic1_adj)" : "");
  if (model.boosted) {
    out.add("Bp_q1_a p_q1_a 0 V=abs(i(Vm_q1_c))");
    out.add("Bp_q1_w p_q1_w 0 V=(v(q1_c)-v(input))*i(Vm_q1_c)+(v(q1_b)-v(input))*i(Vm_q1_b)");
  }
  out.add("");

  out.add("* ", number(run.settle_cycles), " cycles for the reservoir to settle, then ", number(run.measured_cycles), " measured.");
  out.add(".tran ", number(period_s / 200), " ", number(stop_s), " 0 ", number(period_s / 200), " uic");
  out.add(".meas tran ", input_trough_name, " MIN v(p_input)", window);
  out.add(".meas tran ", input_peak_name, " MAX v(p_input)", window);
  out.add(".meas tran ", output_min_name, " MIN v(p_out)", window);
  out.add(".meas tran ", output_max_name, " MAX v(p_out)", window);
  out.add(".meas tran ", output_ripple_name, " PARAM='", output_max_name, "-", output_min_name, "'");
  out.add(".meas tran ", regulator_current_name, " AVG v(p_reg_a)", window);
  out.add(".meas tran ", regulator_power_name, " AVG v(p_reg_w)", window);
  if (model.boosted) {
    out.add(".meas tran ", pass_current_name, " AVG v(p_q1_a)", window);
    out.add(".meas tran ", pass_power_name, " AVG v(p_q1_w)", window);
  }
  out.add("");
  out.add(device_models_text());
  out.add(".end");
  return out.take();
}

}  // namespace qn
