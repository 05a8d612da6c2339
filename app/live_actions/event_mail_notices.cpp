/*
 * Sends what a live event causes by mail and by the notice service. Both entry points build one
 * text from the record's date and the row's columns, then hand it to each send. Mail errors come
 * back as text and are reported directly, while notice errors arrive as message boxes and are
 * redirected for the length of the call.
 */
#include "app/live_actions/event_mail_notices.h"

#include "datastore/client_record_store.h"
#include "datastore/records/record_token.h"
#include "eventlog/decode/event_codes.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "shell/mail/alarm_mail.h"
#include "shell/mail/line_notify.h"

#include <span>

namespace vigil {

namespace {

// Keeps message keys apart from event codes: message code 5 is sent as 0x8005.
constexpr uint16_t kMessageKeyBit = 0x8000;

// A view of the row's own strings, valid only as long as the row is.
std::span<const wxString> Columns(const LiveEvent& event) {
  return {event.row->text.data(), event.row->text.size()};
}

void SendOne(const LiveActionsContext& context, const MailMessage& mail) {
  wxString error;
  if (SubmitMail(context.mailAccount(), mail, error) != 0)
    context.reportError(wxString::Format("The mail \"%s\" to %s was not sent: %s", mail.subject,
                                         mail.recipient.empty() ? mail.copyTo : mail.recipient,
                                         error));
}

// The notice service reports its failures as message boxes; during a live event they
// become reports, so no box stops the list.
class MessagesAsReports {
 public:
  // Holds the context by reference, so the context must outlive this object.
  explicit MessagesAsReports(const LiveActionsContext& context)
      : m_previous(SetMessageSink([&context](const MessageRequest& request) {
          context.reportError("The event notification was not delivered: " + request.text);
          // The caller still gets an answer fitting the box's style, though no box is shown.
          return ClosedBoxAnswer(request.style);
        })) {}
  // Puts the earlier sink back on every way out, the early return for messages included.
  ~MessagesAsReports() { SetMessageSink(std::move(m_previous)); }
  MessagesAsReports(const MessagesAsReports&) = delete;
  MessagesAsReports& operator=(const MessagesAsReports&) = delete;

 private:
  MessageSink m_previous;
};

}  // namespace

void SendEventMails(const LiveActionsContext& context, const LiveEvent& event) {
  // The alarm mail takes precedence: an event with both flags sends no mailbox mail.
  if (!event.alarmMail && !event.mailboxMail) return;
  const EventRecord& record = *event.record;
  const wxString text = EventMailText(record.year, record.month, record.day, Columns(event));
  Profile& profile = context.profile();
  if (event.alarmMail) {
    for (const MailMessage& mail : AlarmMails(context.mailAccount(), profile, text))
      SendOne(context, mail);
  } else if (auto mail = MailboxMail(profile, record.node, record.LOG_BUFFER[0], text)) {
    SendOne(context, *mail);
  }
}

void SendEventNotices(const LiveActionsContext& context, const LiveEvent& event) {
  if (!context.notifyOn()) return;
  const EventRecord& record = *event.record;
  const wxString text =
      EventNoticeText(record.year, record.month, record.day, record.AREA_CODE, Columns(event));
  Profile& profile = context.profile();
  // Must stand before the first SendNotify, or its failures would still open boxes.
  MessagesAsReports reports(context);
  if (event.message) {
    SendNotify(profile, static_cast<uint16_t>(event.code | kMessageKeyBit), nullptr, 0, 0, text);
    return;
  }
  // The user's own notice goes out for the codes that carry a user, whether or not the
  // row names him; the address is the record's.
  if (EventHasUser(event.code)) {
    // High byte first: bytes 1 and 44 give address 300.
    const int address = record.LOG_BUFFER[1] << 8 | record.LOG_BUFFER[2];
    LineTokenRecord own{};
    if (context.store().ReadUserLineToken(context.connection(), address, own)) {
      const wxString token = LoadU16Field(own.token);
      // A user without a token is passed over; the general notice below still goes out.
      if (!token.empty())
        SendNotify(profile, event.code, &token, own.packageId, own.stickerId, text);
    }
  }
  // The null token marks the notice that belongs to the event key rather than to one user.
  SendNotify(profile, event.code, nullptr, 0, 0, text);
}

}  // namespace vigil
