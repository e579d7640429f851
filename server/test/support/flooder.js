// A hostile client as a process of its own, so its sending does not slow the test's honest players:
// takes a seat by matchmaking and sends one frame over and over, as fast as the socket takes it
// or at a given rate, for some seconds.
//   node test/support/flooder.js HTTP_BASE ROOM SECONDS PER_SECOND|max FRAME_HEX
// Prints one JSON line at the end: frames sent, messages received, how and when the socket closed
// (`byServer` false: this client closed it when its time was up).
import { WebSocket } from "ws";

const [base, room, secondsText, rateText, frameHex] = process.argv.slice(2);
const seconds = Number(secondsText);
const frame = Buffer.from(frameHex, "hex");
const perSecond = rateText === "max" ? Infinity : Number(rateText);

const res = await fetch(`${base}/matchmake/joinOrCreate/${room}`, {
  method: "POST",
  headers: { "Content-Type": "application/json", Accept: "application/json" },
  body: JSON.stringify({ name: "Flooder", avatar: 1, build: "flooder" }),
});
const seat = await res.json();
const ws = new WebSocket(`${base.replace(/^http/, "ws")}/${seat.processId}/${seat.roomId}?sessionId=${seat.sessionId}`);
let received = 0;
let sent = 0;
let closed = null;
let closing = false;
const startedAt = Date.now();
ws.on("message", () => { received += 1; });
ws.on("close", (code) => { closed = { code, afterMs: Date.now() - startedAt, byServer: !closing }; });
ws.on("error", () => {});
await new Promise((resolve) => ws.once("message", resolve)); // JOIN_ROOM
received = 0;
ws.send(Buffer.from([0x0a]));

const sendStart = Date.now();
await new Promise((resolve) => {
  const step = () => {
    const now = Date.now();
    if (closed || ws.readyState !== WebSocket.OPEN || now - sendStart > seconds * 1000) return resolve();
    const due = perSecond === Infinity ? sent + 2000 : Math.floor(((now - sendStart) / 1000) * perSecond);
    while (sent < due && ws.bufferedAmount < 1 << 20) {
      ws.send(frame);
      sent += 1;
    }
    setTimeout(step, perSecond === Infinity ? 0 : 5);
  };
  step();
});
await new Promise((resolve) => setTimeout(resolve, 300)); // the last answers, or the close
if (!closed && ws.readyState === WebSocket.OPEN) {
  closing = true;
  ws.close(4000);
}
while (!closed) await new Promise((resolve) => setTimeout(resolve, 20));
process.stdout.write(JSON.stringify({ sent, received, closed, seconds: (Date.now() - sendStart) / 1000 }) + "\n");
process.exit(0);
