#pragma once
// The scene file's text and the plain records it is read into, kept apart from the registry so
// that a document is checked whole before the open scene is touched.

#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/ReplaceFile.h"
#include "scene/ComponentTable.h"
#include "scene/Registry.h"

namespace Lmf {

// Components of one kind read from a document, each with the place of its entity in file order.
template <typename T>
using RecordColumn = std::vector<std::pair<std::size_t, T>>;

template <typename... T>
using RecordColumns = std::tuple<RecordColumn<T>...>;

// The entities a document holds, column by column: for each kind of component, the entities
// that have it, in file order, with the fields the file keeps (ComponentTable.h); the others
// keep their defaults.
struct SceneRecords {
    std::size_t entities = 0;
    EveryComponent<RecordColumns> components;
};

// A document that does not conform, or a scene value the file cannot hold. The text says where.
struct SceneDocumentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file's text: null for no tagged entity, otherwise an array of entity objects in tag-view
// order (newest tag first), pretty-printed with four spaces and a final line end. Throws
// SceneDocumentError, naming the entry, its tag and the key, for a number that is not finite
// (the file would hold null there and not load back) or a string that is not UTF-8; the sink
// may have had part of the text by then.
void WriteSceneText(Scene& scene, const TextSink& sink);

// Reads every element of the root (array elements, object member values in key order, none
// for null, the value itself otherwise); text after the first value is not examined. Throws the
// JSON library's parse error, or SceneDocumentError naming the first fault.
SceneRecords ReadSceneText(std::string_view text);

// Clears the scene, then creates the entities and gives them their components so that every
// view (newest first) meets them in file order, as they were met when the file was written.
void ReplaceSceneEntities(Scene& scene, SceneRecords&& records);

} // namespace Lmf
