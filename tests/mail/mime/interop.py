#!/usr/bin/python3
"""Independent peer for the MIME interoperability tests, built on Python's email package.

  interop.py describe FILE      print a JSON description of the message in FILE
  interop.py compose FOLDER     write sample messages NAME.eml into FOLDER

The description lists every part in document order (containers included, the
message itself first) with its content type, attachment file name and content
(text decoded to UTF-8, other parts as their decoded bytes; text/* with LF line
ends; in base64), and the decoded Subject, From and To of the message.
"""
import base64
import json
import sys
from email import policy
from email.message import EmailMessage
from email.header import Header
from email.mime.text import MIMEText
from email.parser import BytesParser


def describe(path):
    with open(path, "rb") as f:
        msg = BytesParser(policy=policy.default).parse(f)
    parts = []
    for part in msg.walk():
        entry = {"type": part.get_content_type(), "filename": part.get_filename() or ""}
        if part.is_multipart():
            entry["data"] = ""
        elif part.get_content_maintype() == "text" and not part.get_filename():
            text = part.get_content().replace("\r\n", "\n")
            entry["data"] = base64.b64encode(text.encode("utf-8")).decode()
        else:
            data = part.get_payload(decode=True) or b""
            if part.get_content_maintype() == "text":
                data = data.replace(b"\r\n", b"\n")  # line ends of text are the transport's
            entry["data"] = base64.b64encode(data).decode()
        parts.append(entry)
    headers = {name: str(msg[name] or "") for name in ("Subject", "From", "To")}
    print(json.dumps({"headers": headers, "parts": parts}))


BINARY = bytes((i * 7919) & 0xFF for i in range(3000))


def compose(folder):
    samples = {}

    m = EmailMessage()
    m["From"] = "Sender <sender@example.com>"
    m["To"] = "to@example.com"
    m["Subject"] = "Plain message"
    m.set_content("Hello,\nthis is plain text.\n")
    samples["plain"] = m

    m = EmailMessage()
    m["From"] = "sender@example.com"
    m["To"] = "to@example.com"
    m["Subject"] = "Alternative"
    m.set_content("Plain body caf\u00e9\n")
    m.add_alternative("<html><body><p>HTML body caf\u00e9</p></body></html>\n", subtype="html")
    samples["alternative"] = m

    m = EmailMessage()
    m["From"] = "sender@example.com"
    m["To"] = "to@example.com"
    m["Subject"] = "Attachments"
    m.set_content("See the files.\n")
    m.add_attachment(BINARY, maintype="application", subtype="octet-stream", filename="data.bin")
    m.add_attachment("r\u00e9sum\u00e9 text\n", subtype="plain", filename="r\u00e9sum\u00e9.txt")
    m.add_attachment(b"\x89PNG\r\n\x1a\n" + BINARY[:100], maintype="image", subtype="png", filename="pic.png")
    samples["attachments"] = m

    for name, charset, subject in [
        ("words_utf8", "utf-8", "Gr\u00fc\u00dfe aus K\u00f6ln \u4e2d\u6587"),
        ("words_latin1", "iso-8859-1", "Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e"),
        ("words_koi8", "koi8-r", "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440"),
        ("words_euckr", "euc-kr", "\ud55c\uad6d\uc5b4 \uc81c\ubaa9"),
        ("words_sjis", "shift_jis", "\u65e5\u672c\u8a9e\u306e\u4ef6\u540d"),
    ]:
        # Headers and body written in the character set itself (encoded words).
        m = MIMEText(subject + "\n", "plain", charset)
        m["From"] = Header(subject[:4], charset).encode() + " <sender@example.com>"
        m["To"] = "to@example.com"
        m["Subject"] = Header(subject, charset)
        samples[name] = m

    outer = EmailMessage()
    outer["From"] = "sender@example.com"
    outer["To"] = "to@example.com"
    outer["Subject"] = "Nested"
    outer.set_content("nested plain\n")
    outer.add_alternative("<p>nested html</p>\n", subtype="html")
    outer.make_mixed()
    related = EmailMessage()
    related.set_content("<p>related <img src='cid:logo'></p>\n", subtype="html")
    related.add_related(b"GIF89a" + BINARY[:64], maintype="image", subtype="gif", cid="<logo>")
    outer.attach(related)
    outer.add_attachment(BINARY[:500], maintype="application", subtype="pdf", filename="doc.pdf")
    samples["nested"] = outer

    for name, msg in samples.items():
        with open(f"{folder}/{name}.eml", "wb") as f:
            f.write(msg.as_bytes(policy=msg.policy.clone(linesep="\r\n")) if isinstance(msg, EmailMessage)
                    else msg.as_bytes().replace(b"\n", b"\r\n"))
    print(json.dumps(sorted(samples)))


if __name__ == "__main__":
    if sys.argv[1] == "describe":
        describe(sys.argv[2])
    else:
        compose(sys.argv[2])
