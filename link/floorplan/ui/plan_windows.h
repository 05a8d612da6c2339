#pragma once
// Bringing a floor plan up from elsewhere: a jump object of another plan, or a live
// event whose point the pop-up picture table binds to a plan. An open plan of that name
// is put in front; otherwise the plan opens, and with nine plans open the oldest is
// closed to make room. Every plan then draws its background anew.
#include <cstdint>

#include <wx/string.h>

class wxDocTemplate;
class wxDocument;

namespace vigil {

class CPopGraRec;

// How an open plan is matched with the name asked for, without regard to case: by its
// file (a name without a folder is taken in the data folder) or by its window title.
enum class PlanMatch { File, Title };

// The most plan windows that stay open when plans are brought up.
constexpr size_t kMostBroughtUpPlans = 9;

// Brings up plan `name` among the documents of `plans`. The oldest plan, when the new
// one opened and one has to go, closes once the event being handled is done (it may be the plan whose object asked
// for the jump); a modified plan asks first whether to save it. Returns the plan's
// document, or none when it did not open (the document said why).
wxDocument* BringUpPlan(wxDocTemplate& plans, const wxString& name, PlanMatch match);

// The plan of a live event of point (`area`, `node`, `point`) in the event classes of
// `mask`: the first rule of `table` for it names the plan, which is brought up by its
// title. Nothing when no rule names a plan.
void ShowEventPlan(wxDocTemplate& plans, const CPopGraRec& table, int area, int node, uint32_t point,
                   uint32_t mask);

}  // namespace vigil
