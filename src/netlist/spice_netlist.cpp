/*
 * Writes a regulator stage as a SPICE deck the simulator can run. spice_netlist looks up the
 * device models, works out the time window, then adds the text in order: parameters, circuit,
 * probes, the transient run with its measurements, and the models. spice_levels_deck takes that
 * deck for the first level and slips in a control block that runs it again for each further level
 * with changed parameters. So what differs between levels has to stay a .param, while the cycles
 * and measuring windows are fixed numbers from the first run. A part without a model ends either
 * with std::invalid_argument.
 */
#include "netlist/spice_netlist.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "design/lm317.h"
#include "netlist/device_models.h"
#include "netlist/simulated_waveform.h"

namespace qn {
namespace {

// The shortest decimal that reads back to the same value.
template <typename Number>
std::string number(Number value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Rounding to float first drops the noise of double arithmetic: 0.30000000000000004 is written as
// 0.3.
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

std::string_view kind_words(DesignKind kind) { return names_of(kind).words; }

}  // namespace

// Gives a magnitude for either polarity; the decks put the minus of a negative stage in front of
// it.
double settled_reservoir_start(const DesignModel& model, MainsLevel level) {
  const PointName point = level == MainsLevel::low       ? PointName::low_full
                          : level == MainsLevel::nominal ? PointName::nominal_full
                                                         : PointName::high_full;
  return model.supply.point(point).figures.start_v;
}

std::string spice_levels_deck(const DesignModel& model, const DesignRecord& record, const Assumptions& assumptions,
                              const std::vector<NetlistRun>& levels) {
  if (levels.empty()) throw std::invalid_argument("no mains level to simulate");
  std::string deck = spice_netlist(model, record, assumptions, levels.front());
  const std::string sign = model.kind == DesignKind::negative ? "-" : "";
  Lines control;
  control.add(".control");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const NetlistRun& run = levels[i];
    if (i > 0) {
      // The cycles are the first level's: only the conditions change.
      control.add("alterparam mains_level=", number(mains_level_factor(run.level)));
      // Written as 0 too, since a changed parameter keeps its value: after a low run the -1 would
      // otherwise stay for the next level.
      control.add("alterparam reservoir_level=", run.level == MainsLevel::low ? "-1" : "0");
      control.add("alterparam reservoir_start=", sign,
                  number(run.reservoir_start_v.value_or(settled_reservoir_start(model, run.level))));
      // alterparam only notes the new values; reset rebuilds the circuit with them, and without it
      // the next run would repeat the old conditions.
      control.add("reset");
    }
    control.add("echo ", level_marker, " ", mains_level_name(run.level));
    control.add("run");
    if (run.write_waveform) {
      // One time column, with the names as a header: what read_waveform reads.
      control.add("set wr_singlescale");
      control.add("set wr_vecnames");
      // SPICE counts a source's current from its plus node through the source to the other, so
      // Vsec reads negative while it delivers; the minus makes that positive. The vector is made
      // from the results of the run, so this has to follow it.
      control.add("let ", secondary_current_vector, " = -i(Vsec)");
      control.add("wrdata ", waveform_file_name(run.level), " ", waveform_columns[1], " ", waveform_columns[2], " ",
                  waveform_columns[3]);
    }
  }
  control.add("quit");
  control.add(".endc");
  // The last .end line closes the deck, and the block has to stand before it to be read. The
  // newline in the pattern keeps .ends and .endc lines from matching.
  const std::size_t end = deck.rfind(".end\n");
  deck.insert(end, control.take());
  return deck;
}

std::string spice_netlist(const DesignModel& model, const DesignRecord& record, const Assumptions& assumptions,
                          const NetlistRun& run) {
  const MainsLevel level = run.level;
  const bool negative = model.kind == DesignKind::negative;
  const bool adjustable = model.kind == DesignKind::adjustable;
  const std::string_view regulator =
      required(regulator_model(model.regulator->part), "regulator", model.regulator->part);
  const std::string_view diode = required(diode_model(model.diode->part), "diode", model.diode->part);
  std::string_view transistor;
  if (model.boosted)
    transistor = required(transistor_model(model.transistor->part), "transistor", model.transistor->part);

  const SupplyDesign& supply = model.supply;
  const std::string_view bridge = required(bridge_model(supply.bridge->part), "bridge", supply.bridge->part);
  const double start_v = run.reservoir_start_v.value_or(settled_reservoir_start(model, level));
  // At 50 Hz a cycle is 0.02 s: 2 cycles to settle and 3 measured give settle_s 0.04, stop_s 0.1
  // and the window FROM=0.04 TO=0.1.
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
  // A diode line names the anode, then the cathode. In a positive stage D2 becomes "D2 0 out",
  // conducting when out falls below ground; in a negative one "D2 out 0", conducting when out
  // rises above it.
  auto to_ground_blocking = [&](std::string_view name, const std::string& node) {
    return std::string(name) + (negative ? " " + node + " 0 " : " 0 " + node + " ") + std::string(diode);
  };
  const std::string sign = negative ? "-" : "";

  Lines out;
  const bool paired = model.transistor_count == 2;
  // SPICE takes the first line of a deck as its title whatever it holds, so this one has to stay
  // first.
  out.add("* Quarnelis: ", single(record.output_voltage), " V ", single(model.iload), " A ", kind_words(model.kind),
          " regulator stage (", model.regulator->part, model.boosted ? " with " : "", paired ? "two " : "",
          model.boosted ? model.transistor->part : "", paired ? "s in parallel" : "", ")");
  out.add("*");
  out.add("* Nodes: sec_a and sec_b the transformer secondary; input the rectified");
  out.add("* and filtered input; ", model.boosted ? "reg_in the regulator's input behind the sense resistor; " : "",
          paired ? "q1_e and q2_e the emitters behind their resistors; " : "", "out the regulated output",
          adjustable ? "; adj the regulator's adjustment pin." : ".");
  out.add("* Simulate with: ngspice -b FILE. Voltages of a negative stage are below");
  out.add("* ground; the measurements report magnitudes.");
  out.add("");
  out.add("* Conditions: change these to try the stage on another day.");
  out.add("* mains_level: -1 low mains, 0 nominal, 1 high; mains_tolerance the fraction it varies by.");
  out.add(".param mains_level=", number(mains_level_factor(level)),
          " mains_tolerance=", number(assumptions.mains_tolerance), " mains_hz=", number(assumptions.mains_hz));
  char regulation[32];
  std::snprintf(regulation, sizeof regulation, "%.1f %%", supply.transformer.regulation * 100);
  out.add("* The transformer: ", number(supply.transformer.secondary_v), " V RMS at full load, ",
          number(supply.transformer.va), " VA, regulation ", regulation,
          supply.transformer.regulation_assumed ? " (assumed)" : "", ", as its");
  out.add("* EMF at nominal mains (V RMS) behind its winding resistance (ohm), the");
  out.add("* primary's referred to the secondary.");
  out.add(".param secondary_emf=", number(supply.transformer.emf_v),
          " source_ohm=", number(supply.transformer.source_ohm));
  // Left as an expression so that a change of mains_level reaches it. An EMF of 15 V with a
  // tolerance of 0.1 at level -1 peaks at 15 * 1.4142 * 0.9 = 19.09 V.
  out.add(".param secondary_peak={secondary_emf*sqrt(2)*(1+mains_level*mains_tolerance)}");
  out.add("* The load (A) at the designed output (V); the ambient (deg C).");
  out.add(".param load_current=", single(model.iload), " vout=", single(model.vout),
          " ambient=", number(assumptions.ambient_c));
  out.add("* The reservoir (F) and its tolerance; reservoir_level -1 takes the low end,");
  out.add("* as the design does at low mains, 0 the nominal value.");
  out.add(".param reservoir_nominal=", number(supply.reservoir.nominal_uf * 1e-6),
          " reservoir_tolerance=", number(supply.reservoir.tolerance),
          " reservoir_level=", level == MainsLevel::low ? "-1" : "0");
  out.add(".param reservoir={reservoir_nominal*(1+reservoir_level*reservoir_tolerance)}");
  out.add("* Where the reservoir starts (V): where the supply settles at this mains");
  out.add("* level, so the run needs no cycles to charge it.");
  out.add(".param reservoir_start=", sign, number(start_v));
  if (adjustable) {
    // R2 is set so that the stage delivers its output with the adjustment
    // pin's current flowing through R2 too, and so its load draws Iload.
    const double setting =
        (model.vout - lm317_vref_typical) / (lm317_vref_typical / lm317_r1_ohms + lm317_iadj_typical);
    out.add("* The potentiometer R2 (ohm) and where it is set for the output.");
    // R2 carries R1's current and the pin's. With a reference of 1.25 V, R1 of 240 ohm and a pin
    // current of 50 uA, an output of 5 V would need 3.75 V / 5.258 mA, about 713 ohm.
    out.add(".param pot_ohm=", single(record.r2_chosen), " r2_setting=", number(setting));
  }
  if (model.boosted) {
    out.add("* The pass transistor's gain: its minimum hFE at the designed collector current.");
    const double gain = model.beta > 0 ? model.beta : minimum_gain(*model.transistor, 0);
    out.add(".param q1_hfe=", number(gain));
  }
  if (paired) {
    out.add("* Each one's emitter resistor (ohm), and how much lower Q2's VBE is than Q1's:");
    out.add("* the spread the resistors are chosen to share within ", number(share_spread * 100),
            " % (0 for a matched pair).");
    out.add(".param emitter_ohm=", number(model.emitter_ohm), " q2_vbe_spread=", number(vbe_spread_v));
  }
  out.add(".options temp={ambient}");
  out.add("");

  out.add("* Transformer secondary and the bridge rectifier (", supply.bridge->part, ").");
  out.add("Vsec sec_a sec_r SIN(0 {secondary_peak} {mains_hz})");
  out.add("Rsec sec_r sec_b {source_ohm}");
  out.add("* Keeps the secondary from floating while the bridge is off.");
  out.add("Rfloat sec_b 0 1meg");
  // While sec_a is positive, Dbr1 and Dbr4 conduct. In a positive stage current goes from sec_a to
  // input and back from ground to sec_b; in a negative one it goes from sec_a to ground and back
  // from input, which pulls input below ground. Dbr2 and Dbr3 do the same for the other half
  // cycle.
  out.add("Dbr1 sec_a ", plus, " ", bridge);
  out.add("Dbr2 sec_b ", plus, " ", bridge);
  out.add("Dbr3 ", minus, " sec_a ", bridge);
  out.add("Dbr4 ", minus, " sec_b ", bridge);
  // The IC value counts because the .tran line says uic.
  out.add("Creservoir input 0 {reservoir} IC={reservoir_start}");
  out.add("");

  if (model.boosted) {
    // An adjustable stage already has an R1 in its output divider, and element names in a deck
    // must differ.
    const std::string_view sense = adjustable ? "R3" : "R1";
    out.add("* Q1 carries the load beyond what turns it on through ", sense, ".");
    out.add(sense, " input reg_in ", number(model.sense_ohm));
    if (paired) {
      out.add("* Q2 beside it, each with its emitter resistor; Vq2_spread turns Q2 on the harder.");
      out.add("XQ1 q1_c q1_b q1_e ", transistor, " hfe={q1_hfe}");
      out.add("RE1 q1_e input {emitter_ohm}");
      out.add("XQ2 q2_c q2_b q2_e ", transistor, " hfe={q1_hfe}");
      out.add("RE2 q2_e input {emitter_ohm}");
      // The Vm_ sources of 0 V measure current without changing the circuit. Each reads positive
      // from its first node to its second, which is into the device, and the power probes rely on
      // that direction.
      out.add("Vm_q2_c out q2_c 0");
      out.add("Vm_q2_b reg_in q2_s 0");
      // A source holds its first node above its second. With 0.05 V, Q2's base sits 0.05 V below
      // reg_in in a positive stage and 0.05 V above it in a negative one, further from its emitter
      // either way.
      out.add(negative ? "Vq2_spread q2_b q2_s {q2_vbe_spread}" : "Vq2_spread q2_s q2_b {q2_vbe_spread}");
    } else {
      out.add("XQ1 q1_c q1_b input ", transistor, " hfe={q1_hfe}");
    }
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
    // A setting of 713 out of 5000 ohm stays 713, one of 6000 stops at 5000, and a negative one
    // ends at 1m, which SPICE reads as 0.001 ohm, so the resistance stays above zero.
    out.add("R2 adj 0 {max(1m, min(r2_setting, pot_ohm))}");
  }
  out.add("C2 out 0 0.1u");
  out.add("* D2 keeps the output from being pulled the wrong way past ground.");
  out.add(to_ground_blocking("D2", "out"));
  out.add("Rload out 0 {vout/load_current}");
  out.add("");

  out.add("* Probes: the figures the measurements report, as magnitudes.");
  // Each probe drives a node of its own, so it doesn't load the stage, and .meas can read a
  // current or a power as a plain voltage.
  out.add("Bp_input p_input 0 V=", sign, "v(input)");
  out.add("Bp_out p_out 0 V=", sign, "v(out)");
  out.add("Bp_reg_a p_reg_a 0 V=abs(i(Vm_ic1_out))");
  out.add("Bp_headroom p_headroom 0 V=", sign, "(v(ic1_in)-v(ic1_out))");
  // Heat is the sum of voltage times current into each pin: 10 V at 1 A in and 5 V at -1 A out
  // give 10 - 5 = 5 W. A negative stage turns both signs, so no sign is needed; a fixed
  // regulator's third pin is at 0 V and adds nothing.
  out.add("Bp_reg_w p_reg_w 0 V=v(ic1_in)*i(Vm_ic1_in)+v(ic1_out)*i(Vm_ic1_out)",
          adjustable ? "+v(ic1_adj)*i(Vm_ic1_adj)" : "");
  if (paired) {
    // Both transistors' currents and heat, and the larger share.
    out.add("Bp_q1_a p_q1_a 0 V=abs(i(Vm_q1_c))+abs(i(Vm_q2_c))");
    out.add("Bp_q_share p_q_share 0 V=max(abs(i(Vm_q1_c)),abs(i(Vm_q2_c)))");
    // Voltages are taken from each emitter, whose own term then drops out, so no emitter ammeter
    // is needed; the heat in RE1 and RE2 stays outside the sum.
    out.add("Bp_q1_w p_q1_w 0 V=(v(q1_c)-v(q1_e))*i(Vm_q1_c)+(v(q1_b)-v(q1_e))*i(Vm_q1_b)",
            "+(v(q2_c)-v(q2_e))*i(Vm_q2_c)+(v(q2_b)-v(q2_e))*i(Vm_q2_b)");
  } else if (model.boosted) {
    out.add("Bp_q1_a p_q1_a 0 V=abs(i(Vm_q1_c))");
    out.add("Bp_q1_w p_q1_w 0 V=(v(q1_c)-v(input))*i(Vm_q1_c)+(v(q1_b)-v(input))*i(Vm_q1_b)");
  }
  out.add("");

  out.add("* ", number(run.settle_cycles), run.settle_cycles == 1 ? " cycle" : " cycles",
          " for the stage to settle, then ", number(run.measured_cycles),
          " measured; the troughs of the first and the last measured cycle tell whether the reservoir has settled.");
  // The printing step and the largest time step are both 1/200 of a cycle, 0.1 ms at 50 Hz. uic
  // skips the search for an operating point and starts from the given capacitor voltages.
  out.add(".tran ", number(period_s / 200), " ", number(stop_s), " 0 ", number(period_s / 200), " uic");
  out.add(".meas tran ", input_trough_name, " MIN v(p_input)", window);
  // With settle_s 0.04, stop_s 0.1 and 50 Hz the first trough is sought from 0.04 to 0.06 s and
  // the last from 0.08 to 0.1 s; with one measured cycle the two windows coincide.
  out.add(".meas tran ", first_trough_name, " MIN v(p_input) FROM=", number(settle_s),
          " TO=", number(settle_s + period_s));
  out.add(".meas tran ", last_trough_name, " MIN v(p_input) FROM=", number(stop_s - period_s), " TO=", number(stop_s));
  out.add(".meas tran ", reservoir_end_name, " FIND v(p_input) AT=", number(stop_s));
  out.add(".meas tran ", input_peak_name, " MAX v(p_input)", window);
  out.add(".meas tran ", output_min_name, " MIN v(p_out)", window);
  out.add(".meas tran ", output_max_name, " MAX v(p_out)", window);
  out.add(".meas tran ", output_ripple_name, " PARAM='", output_max_name, "-", output_min_name, "'");
  out.add(".meas tran ", regulator_headroom_name, " MIN v(p_headroom)", window);
  out.add(".meas tran ", regulator_current_name, " AVG v(p_reg_a)", window);
  out.add(".meas tran ", regulator_power_name, " AVG v(p_reg_w)", window);
  // The probes these read are written only for a boosted stage; for a pair they hold the sum of
  // both transistors.
  if (model.boosted) {
    out.add(".meas tran ", pass_current_name, " AVG v(p_q1_a)", window);
    out.add(".meas tran ", pass_power_name, " AVG v(p_q1_w)", window);
  }
  if (paired) out.add(".meas tran ", pass_share_current_name, " AVG v(p_q_share)", window);
  out.add("");
  out.add(device_models_text());
  // spice_levels_deck looks for this line with its newline, so it has to stay the last.
  out.add(".end");
  return out.take();
}

}  // namespace qn
