#include "ui/controls/clipboardreader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/mstream.h>

#include "testsupport/bmpcheck.h"
#include "testsupport/window/clipboard.h"
#include "testsupport/window/guitest.h"
#include "testsupport/window/program.h"

namespace {

std::string pngBytes(const wxImage& image) {
  wxMemoryOutputStream out;
  EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
  std::string bytes(out.GetSize(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(uint8_t(v >> (8 * i)));
}

// A BMP file as image editors write it for 32 bits: a version 5 header
// (124 bytes) with colour masks and an alpha mask.
std::string bmpFileV5(int width, int height, const std::string& pixels) {
  std::string dib(124, '\0');
  put32(dib, 0, 124);
  put32(dib, 4, uint32_t(width));
  put32(dib, 8, uint32_t(height));
  dib[12] = 1, dib[14] = 32;
  put32(dib, 16, 3);
  put32(dib, 20, uint32_t(pixels.size()));
  put32(dib, 40, 0x00FF0000), put32(dib, 44, 0x0000FF00), put32(dib, 48, 0x000000FF),
      put32(dib, 52, 0xFF000000);
  std::string file(14, '\0');
  file[0] = 'B', file[1] = 'M';
  put32(file, 2, uint32_t(14 + dib.size() + pixels.size()));
  put32(file, 10, uint32_t(14 + dib.size()));
  return file + dib + pixels;
}

// slow_clipboard_owner (tests/slow_clipboard_owner.cpp) run with its input and
// output on pipes: it ends when its input does.
class SlowOwner {
 public:
  SlowOwner(const std::string& slow, const std::string& next) {
    const std::string program = QUENVEL_BINARY_DIR "/slow_clipboard_owner";
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]), close(in[1]), close(out[0]), close(out[1]);
      execl(program.c_str(), program.c_str(), slow.c_str(), next.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~SlowOwner() {
    if (to_ >= 0) close(to_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    if (from_ >= 0) close(from_);
  }
  SlowOwner(const SlowOwner&) = delete;
  SlowOwner& operator=(const SlowOwner&) = delete;

  // The next line it prints; empty when it ended or said nothing in the time.
  std::string nextLine(int ms = kPumpTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (size_t end = said_.find('\n'); end != std::string::npos) {
        std::string line = said_.substr(0, end);
        said_.erase(0, end + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{from_, POLLIN, 0};
      if (from_ < 0 || left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) return {};
      char buffer[256];
      ssize_t n = read(from_, buffer, sizeof buffer);
      if (n <= 0) return {};
      said_.append(buffer, size_t(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string said_;
};

TEST(ClipboardReaderTest, TextFromAnotherProgram) {
  ClipboardOffer offer("Grüße aus der Ablage", "");
  ASSERT_TRUE(offer.ready);
  ClipboardReader reader(nullptr);
  EXPECT_EQ(reader.flags & (ClipboardReader::kOpened | ClipboardReader::kText),
            ClipboardReader::kOpened | ClipboardReader::kText);
  EXPECT_EQ(reader.getText(), wxString::FromUTF8("Grüße aus der Ablage"));
  ByteBuffer bmp;
  EXPECT_FALSE(reader.getBmp(bmp));
  std::string fragment = "kept";
  EXPECT_FALSE(reader.getHtmlBytes(nullptr, &fragment));
  EXPECT_EQ(fragment, "kept");
  reader.close();
  EXPECT_EQ(reader.flags, 0u);
  EXPECT_EQ(reader.getText(), "");  // closed: nothing is offered
  EXPECT_EQ(getClipboardText(), wxString::FromUTF8("Grüße aus der Ablage"));
}

TEST(ClipboardReaderTest, HtmlAsX11ProgramsAndWindowsProgramsOfferIt) {
  {
    // Plain "text/html", as browsers on X11 offer it: all of it is the fragment.
    const std::string html = "<meta charset=\"utf-8\"><a href=\"http://example.org/\">Grüße <b>x</b></a>";
    ClipboardOffer offer(html, "text/html");
    ASSERT_TRUE(offer.ready);
    ClipboardReader reader(nullptr);
    EXPECT_TRUE(reader.flags & ClipboardReader::kHtml);
    EXPECT_FALSE(reader.flags & ClipboardReader::kBitmap);
    std::string source = "kept", fragment;
    ASSERT_TRUE(reader.getHtmlBytes(&source, &fragment));
    EXPECT_EQ(fragment, html);
    EXPECT_EQ(source, "kept");
    wxString wide;
    ASSERT_TRUE(reader.getHtml(nullptr, &wide));
    EXPECT_EQ(wide, wxString::FromUTF8(html));
  }
  {
    // The Windows form with its header, as a program under Wine offers it;
    // its end offset lies past the data and is clamped.
    const std::string data =
        "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:0000000134\r\nEndFragment:0000099999\r\n"
        "SourceURL:http://localhost:20001/doc/1/1/42\r\n<b>Fragment</b>";
    ASSERT_EQ(data.find("<b>"), 134u);
    ClipboardOffer offer(data, "text/html");
    ASSERT_TRUE(offer.ready);
    ClipboardReader reader(nullptr);
    wxString source, fragment;
    ASSERT_TRUE(reader.getHtml(&source, &fragment));
    EXPECT_EQ(fragment, "<b>Fragment</b>");
    EXPECT_EQ(source, "http://localhost:20001/doc/1/1/42");
  }
  {
    // Bytes that are not UTF-8: there as bytes, empty as text.
    ClipboardOffer offer("<b>\xC3\x28</b>", "text/html");
    ASSERT_TRUE(offer.ready);
    ClipboardReader reader(nullptr);
    std::string bytes;
    ASSERT_TRUE(reader.getHtmlBytes(nullptr, &bytes));
    EXPECT_EQ(bytes, "<b>\xC3\x28</b>");
    wxString text = "kept";
    ASSERT_TRUE(reader.getHtml(nullptr, &text));
    EXPECT_EQ(text, "");
  }
}

TEST(ClipboardReaderTest, PngImageBecomesABmpFile) {
  // 3 by 2: the top row red, transparent, blue; the bottom row opaque grey.
  wxImage image(3, 2);
  image.SetAlpha();
  const unsigned char colours[6][4] = {{255, 0, 0, 255},  {0, 255, 0, 0},    {0, 0, 255, 255},
                                       {10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 1}};
  for (int i = 0; i < 6; ++i) {
    image.SetRGB(i % 3, i / 3, colours[i][0], colours[i][1], colours[i][2]);
    image.SetAlpha(i % 3, i / 3, colours[i][3]);
  }
  ClipboardOffer offer(pngBytes(image), "image/png");
  ASSERT_TRUE(offer.ready);
  ClipboardReader reader(nullptr);
  ASSERT_TRUE(reader.flags & ClipboardReader::kBitmap);
  ByteBuffer bmp;
  ASSERT_TRUE(reader.getBmp(bmp));
  EXPECT_EQ(bmp.length, 54 + 2 * 12);
  EXPECT_EQ(pythonBmpRead(bmp.data, size_t(bmp.length)), "3 2\nFF0000 FFFFFF 0000FF\n0A141E 28323C 46505A\n");
}

TEST(ClipboardReaderTest, BmpWithALongHeaderBecomesAPlainBmpFile) {
  // Bottom-up rows: the bottom row first; its second pixel transparent.
  std::string pixels = {0x01, 0x02, 0x03, char(0xFF), 0x04, 0x05, 0x06, 0x00,
                        0x07, 0x08, 0x09, char(0xFF), 0x0A, 0x0B, 0x0C, char(0x80)};
  ClipboardOffer offer(bmpFileV5(2, 2, pixels), "image/bmp");
  ASSERT_TRUE(offer.ready);
  ClipboardReader reader(nullptr);
  ASSERT_TRUE(reader.flags & ClipboardReader::kBitmap);
  ByteBuffer bmp;
  ASSERT_TRUE(reader.getBmp(bmp));
  EXPECT_EQ(pythonBmpRead(bmp.data, size_t(bmp.length)), "2 2\n090807 0C0B0A\n030201 FFFFFF\n");
}

TEST(ClipboardReaderTest, ImagesBeyondTheLimitsAreRefusedBeforeDecoding) {
  // A PNG header stating 100000 by 100000 pixels (and no image data).
  std::string png = pngBytes(wxImage(1, 1));
  png[16] = 0, png[17] = 1, png[18] = char(0x86), png[19] = char(0xA0);
  png[20] = 0, png[21] = 1, png[22] = char(0x86), png[23] = char(0xA0);
  {
    ClipboardOffer offer(png, "image/png");
    ASSERT_TRUE(offer.ready);
    ClipboardReader reader(nullptr);
    ByteBuffer bmp;
    EXPECT_FALSE(reader.getBmp(bmp));
    EXPECT_EQ(bmp.length, 0);
  }
  {
    // A BMP whose pixels are missing.
    std::string cut = bmpFileV5(100, 100, std::string(16, '\x7F'));
    ClipboardOffer offer(cut, "image/bmp");
    ASSERT_TRUE(offer.ready);
    ClipboardReader reader(nullptr);
    ByteBuffer bmp;
    EXPECT_FALSE(reader.getBmp(bmp));
  }
}

// This program had copied, another program has taken the clipboard since
// and the notice of that is still unhandled when a read begins; while the
// read waits for that owner, which answers late, a third (xclip) takes the
// clipboard. The read ends with the late owner's answer, and the next read
// gives xclip's text, never that late answer.
TEST(ClipboardReaderTest, ACopyElsewhereDuringAReadLeavesNoStrayAnswer) {
  const std::string slow = "<b>the slow owner's answer</b>", next = "xclip's text";
  for (bool html : {false, true}) {
    SCOPED_TRACE(html ? "HTML read" : "text read");
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("this program's copy"));
    wxTheClipboard->Close();
    ASSERT_TRUE(thisProgramOwnsTheClipboard());
    SlowOwner owner(slow, next);
    ASSERT_EQ(owner.nextLine(), "owner");
    // Work queued before the read waits until the read is done, as
    // commands, input and closes do: nothing changes under the reader.
    bool queuedRan = false;
    wxTheApp->CallAfter([&] { queuedRan = true; });
    {
      ClipboardReader reader(nullptr);
      ASSERT_EQ(reader.flags & (ClipboardReader::kText | ClipboardReader::kHtml),
                ClipboardReader::kText | ClipboardReader::kHtml);
      std::string got;
      if (html)
        EXPECT_TRUE(reader.getHtmlBytes(nullptr, &got));
      else
        got = reader.getText().utf8_string();
      EXPECT_EQ(got, slow);
      EXPECT_FALSE(queuedRan) << "queued work ran while the read waited";
    }
    EXPECT_TRUE(pumpUntil([&] { return queuedRan; }));
    EXPECT_EQ(owner.nextLine(), html ? "request text/html" : "request UTF8_STRING");
    ASSERT_EQ(owner.nextLine(), "answered");
    EXPECT_EQ(getClipboardText(), next);
    ClipboardReader reader(nullptr);
    EXPECT_EQ(reader.flags & (ClipboardReader::kText | ClipboardReader::kHtml), ClipboardReader::kText);
    EXPECT_EQ(reader.getText(), next);
  }
}

// A copy made by this program through the toolkit is read back: the reader
// asks the owning widget of this program for it.
TEST(ClipboardReaderTest, ACopyOfThisProgramIsReadBack) {
  const wxString text = wxString::FromUTF8("Grüße von hier"),
                 html = wxString::FromUTF8("<b>Grüße</b> von hier");
  {
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->SetData(new wxTextDataObject(text)));
    wxTheClipboard->Close();
    ASSERT_TRUE(thisProgramOwnsTheClipboard());
    ClipboardReader reader(nullptr);
    EXPECT_EQ(reader.flags & ~ClipboardReader::kOpened, ClipboardReader::kText);
    EXPECT_EQ(reader.getText(), text);
  }
  {
    auto* both = new wxDataObjectComposite;
    both->Add(new wxHTMLDataObject(html), true);
    both->Add(new wxTextDataObject(text));
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->SetData(both));
    wxTheClipboard->Close();
    ClipboardReader reader(nullptr);
    EXPECT_EQ(reader.flags & ~ClipboardReader::kOpened, ClipboardReader::kText | ClipboardReader::kHtml);
    wxString fragment;
    ASSERT_TRUE(reader.getHtml(nullptr, &fragment));
    EXPECT_EQ(fragment, html);
    EXPECT_EQ(reader.getText(), text);
    // The toolkit can still open its clipboard while a reader lives.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->Close();
  }
  {
    // An image, as the page's image copy makes it: 2 by 1, red and blue.
    wxImage image(2, 1);
    image.SetRGB(0, 0, 255, 0, 0);
    image.SetRGB(1, 0, 0, 0, 255);
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image))));
    wxTheClipboard->Close();
    ClipboardReader reader(nullptr);
    ASSERT_TRUE(reader.flags & ClipboardReader::kBitmap);
    ByteBuffer bmp;
    ASSERT_TRUE(reader.getBmp(bmp));
    EXPECT_EQ(pythonBmpRead(bmp.data, size_t(bmp.length)), "2 1\nFF0000 0000FF\n");
  }
  clearClipboard();
}

}  // namespace
