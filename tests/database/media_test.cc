// OBJE records and lines, as the modern site reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database.h"
#include "settings.h"
#include "support.h"

namespace treeweft {
namespace {

class MediaTest : public testing::database_test {
 protected:
  // Builds and links the records of text under -m (or not).
  node* build(const std::string& text, bool modern = true) {
    settings.modern = modern;
    node* first = testing::read_text(text + "0 TRLR\n");
    process_records(first);
    link_references();
    return first;
  }
};

struct shown_file {
  std::string path, form, title;
  friend bool operator==(const shown_file&, const shown_file&) = default;
};

// The files of the object a link leads to, each with the title shown.
std::vector<shown_file> files_of(const media_link* link) {
  std::vector<shown_file> out;
  if (!link || !link->object)
    return out;
  for (const media_file* f = link->object->files; f; f = f->next) {
    const char* title = link->title ? link->title : f->title ? f->title : link->object->title;
    const char* form = f->form ? f->form : link->object->form;
    out.push_back({f->path, form ? form : "", title ? title : ""});
  }
  return out;
}

TEST_F(MediaTest, EveryFormOfObjeIsRead) {
  node* first = build(
      "0 @I1@ INDI\n"
      // 5.5.1 in place: FORM and TITL under FILE.
      "1 OBJE\n"
      "2 FILE C:\\Pictures\\anna.JPG\n"
      "3 FORM jpg\n"
      "3 TITL Anna\n"
      // 5.5 in place: FORM and TITL beside FILE.
      "1 OBJE\n"
      "2 FORM png\n"
      "2 TITL Old style\n"
      "2 FILE old.png\n"
      // 7.0: a pointer with its own title and a crop.
      "1 OBJE @M1@\n"
      "2 TITL Cropped\n"
      "2 CROP\n"
      "3 TOP 10\n"
      "3 LEFT 20\n"
      "3 WIDTH 30\n"
      "3 HEIGHT x\n"
      "1 OBJE @VOID@\n"
      "1 OBJE @NOSUCH@\n"
      "1 BIRT\n"
      "2 OBJE\n"
      "3 FILE birth.pdf\n"
      "0 @F1@ FAM\n"
      "1 OBJE @M1@\n"
      "0 @S1@ SOUR\n"
      "1 TITL Register\n"
      "1 OBJE\n"
      "2 FILE https://example.org/scan.jpg\n"
      "0 @M1@ OBJE\n"
      "1 FILE media/photo%201.jpg\n"
      "2 FORM image/jpeg\n"
      "2 TITL Record title\n"
      "1 FILE media/other.png\n");
  auto* r = static_cast<individual_record*>(first->hook);
  ASSERT_NE(r->extras, nullptr);
  const media_link* link = r->extras->media;
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(files_of(link), (std::vector<shown_file>{{"C:\\Pictures\\anna.JPG", "jpg", "Anna"}}));
  link = link->next;
  EXPECT_EQ(files_of(link), (std::vector<shown_file>{{"old.png", "png", "Old style"}}));
  link = link->next;
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(files_of(link),
            (std::vector<shown_file>{{"media/photo%201.jpg", "image/jpeg", "Cropped"},
                                     {"media/other.png", "", "Cropped"}}));
  ASSERT_NE(link->crop, nullptr);
  EXPECT_EQ(link->crop->top, 10);
  EXPECT_EQ(link->crop->left, 20);
  EXPECT_EQ(link->crop->width, 30);
  EXPECT_EQ(link->crop->height, -1);  // not a number: to the edge
  link = link->next;
  ASSERT_NE(link, nullptr);  // @VOID@ makes no link; @NOSUCH@ one to nothing
  EXPECT_EQ(link->object, nullptr);
  EXPECT_EQ(link->next, nullptr);

  ASSERT_NE(r->facts, nullptr);
  ASSERT_NE(r->facts->details, nullptr);
  EXPECT_EQ(files_of(r->facts->details->media), (std::vector<shown_file>{{"birth.pdf", "", ""}}));

  auto* f = static_cast<family_record*>(first->siblings->hook);
  ASSERT_NE(f->media, nullptr);
  EXPECT_EQ(f->media->object, r->extras->media->next->next->object);
  EXPECT_EQ(f->media->title, nullptr);  // the record's own title then
  EXPECT_EQ(files_of(f->media)[0].title, "Record title");

  auto* s = static_cast<source_record*>(first->siblings->siblings->hook);
  EXPECT_EQ(files_of(s->media),
            (std::vector<shown_file>{{"https://example.org/scan.jpg", "", ""}}));
}

TEST_F(MediaTest, ClassicRunsReadNoMedia) {
  node* first = build(
      "0 @I1@ INDI\n"
      "1 OBJE @M1@\n"
      "1 BIRT\n"
      "2 OBJE\n"
      "3 FILE birth.pdf\n"
      "0 @M1@ OBJE\n"
      "1 FILE photo.jpg\n",
      false);
  auto* r = static_cast<individual_record*>(first->hook);
  EXPECT_EQ(r->extras, nullptr);
  EXPECT_TRUE(db.all_media.empty());
  EXPECT_EQ(index_find("M1", record_kind::media), nullptr);
}

}  // namespace
}  // namespace treeweft
