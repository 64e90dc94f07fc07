import { MUTED } from "./controls";
import { keptCombinationWarning } from "./keptCombinations";
import { inForceText, refusalText, type TriggerStatus } from "./triggerStatus";

const WARNING =
  "mt-2 rounded-lg border border-[#fde68a] bg-[#fffbeb] px-3 py-2 text-xs leading-relaxed text-[#92400e] dark:border-[#78350f] dark:bg-[#451a03] dark:text-[#fcd34d]";

// Beside the trigger control: the trigger in force, why the one asked for is not (another program
// holds it, or the desktop would not have it), and what a combination the desktop keeps may cost.
export function TriggerStatusNote({ status, shown }: { status: TriggerStatus | null; shown: string }) {
  // The combination last asked for, refused or not: a kept one is often why it was refused.
  const warning = keptCombinationWarning(status?.refused?.hotkey ?? shown);
  return (
    <>
      {status?.refused ? (
        <div
          role="alert"
          className="mt-2 rounded-lg border border-[#fecaca] bg-[#fef2f2] px-3 py-2 text-xs leading-relaxed text-[#dc2626] dark:border-[#7f1d1d] dark:bg-[#450a0a] dark:text-[#f87171]"
        >
          <p>{refusalText(status.refused)}</p>
          <p className="mt-1">{inForceText(status.in_force)}</p>
        </div>
      ) : (
        status && (
          <div data-testid="trigger-in-force" className={`mt-2 text-xs ${MUTED}`}>
            {inForceText(status.in_force)}
          </div>
        )
      )}
      {warning && (
        <div data-testid="trigger-kept-warning" className={WARNING}>
          {warning}
        </div>
      )}
    </>
  );
}
