import { invoke } from "../backend";
import type { AppRecord } from "../types";

// Renaming and tagging as every item list does them: the row changes only after the back end
// stored the change, so a failure leaves the list as it was.
export function itemEditors(patch: (id: string, change: Partial<AppRecord>) => void) {
  const rename = async (id: string, name: string) => {
    try {
      await invoke("rename_app", { appId: id, newName: name });
      patch(id, { name, is_renamed: true });
    } catch (error) {
      console.error("Failed to rename:", error);
    }
  };
  const setTags = async (id: string, tags: string[]) => {
    try {
      await invoke("set_tags", { appId: id, tags });
      patch(id, { tags });
    } catch (error) {
      console.error("Failed to set tags:", error);
    }
  };
  return { rename, setTags };
}
