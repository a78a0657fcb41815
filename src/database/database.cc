// Record building. (placeholder, to be written)
#include "database.h"

namespace treeweft {

database_state db;

void process_records(node*) {}
void process_individual_record(node*) {}
void process_family_record(node*) {}
void process_source_record(node*) {}
void process_event_record(node*) {}
void process_note_record(node*) {}
void process_repository_record(node*) {}
void process_submitter_record(node*) {}
event_structure* process_event(node*) { return nullptr; }
note_structure* process_note(node*) { return nullptr; }
xref* process_xref(node*) { return nullptr; }
void extract_xref(node*) {}
name_structure* process_name(node*) { return nullptr; }

}  // namespace treeweft
