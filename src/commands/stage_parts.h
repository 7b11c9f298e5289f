#pragma once
#include <optional>
#include <string>
#include <vector>

#include "design/design_model.h"
#include "design/design_record.h"
#include "present/parts_list_rows.h"

namespace qn {

// The parts list of a stage as the command reports it: the result screen's
// rows (code page 437), and with two pass transistors in parallel a row for
// the resistor in each one's emitter, which the screen has no row for.
std::vector<PartsListRow> stage_parts_rows(const DesignRecord& record, const DesignModel& model);

// What the result picture leaves out of a stage it draws: the screen draws
// one Q1, so two in parallel are drawn as one, without their emitter
// resistors. Empty when the picture shows the whole stage.
std::string picture_leaves_out(const DesignRecord& record, const DesignModel& model);

// How the pass transistors are named in a sentence: "MJ2955", "two MJ2955s in parallel".
std::string transistors_words(const DesignModel& model);

}  // namespace qn
