/*
 * Turns the calls an event list makes for an event into actions of the program. OnEventDecoded
 * fans one event out to the card editor, guests, floor plan, parking, mails and notices in a fixed
 * order; OnRowFinished plays the sound and asks for confirmations. Both work through the shared
 * m_context, while RequestCapture looks up the open picture window on each call.
 */
#include "app/live_actions/program_live_actions.h"

#include "app/live_actions/access_door_actions.h"
#include "app/live_actions/card_editor_hooks.h"
#include "app/live_actions/event_mail_notices.h"
#include "app/live_actions/parking_event.h"
#include "link/camera/ui/picture_frame.h"
#include "link/control/ui/confirm_dialogs.h"
#include "platform/profile.h"

namespace vigil {

uint8_t ProgramLiveActions::RequestCapture(const EventRecord& record, uint64_t recIndex,
                                           const wxString& caption) {
  CDlgPictureFrame* pictures = CDlgPictureFrame::Find();
  if (!pictures) return kNoSnapshot;
  // The record counts its years from 2000, so a stored 24 is passed as 2024.
  return pictures->RequestCapture(record.year + 2000, record.month, record.day, record.hour,
                                  record.minute, record.second, caption, record.LOG_BUFFER[9],
                                  record.node, recIndex);
}

void ProgramLiveActions::OnEventDecoded(const LiveEvent& event) {
  if (CCardEdit* editor = FindOpenCardEditor()) MoveCardEditor(*editor, m_context, event);
  CountAndTrackGuests(m_context, event);
  if (event.planLookup && m_context.showEventPlan)
    m_context.showEventPlan(event.planArea, event.planNode, event.planPoint, event.planMask);
  ShowParkingOverStay(m_context, event);
  SendEventMails(m_context, event);
  SendEventNotices(m_context, event);
}

const ProgramLiveActions::RowSettings& ProgramLiveActions::CurrentRowSettings() {
  // The count is taken before the profile is read, so a change made during the read still causes
  // another read next time. The initial UINT64_MAX makes the first call load the settings.
  if (const uint64_t changes = ProfileChangeCount(); changes != m_rowSettingsChanges) {
    const Profile& profile = m_context.profile();
    m_rowSettings = {profile.GetProfileString("Files", "Sound"), ReadConfirmationSettings(profile)};
    m_rowSettingsChanges = changes;
  }
  return m_rowSettings;
}

void ProgramLiveActions::OnRowFinished(const LiveEvent& event) {
  const RowSettings& settings = CurrentRowSettings();
  EventSoundRequest sound{event.soundCategory, event.soundFile, event.popupTitle, event.popupText};
  // Without a sound player the whole call is skipped, but the confirmations below still run.
  if (m_context.sound) PlayEventSound(sound, settings.soundFolder, *m_context.sound, m_context.popup);
  // A copy: another row may be finished while a confirmation waits for the operator.
  const ConfirmationSettings confirmations = settings.confirmations;
  ConfirmEvent(event.alarmClass, event.errorClass, confirmations);
}

}  // namespace vigil
