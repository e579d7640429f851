// One scripted player as a process of its own, so a test can kill it mid-match and start it
// again: `node bots/play.js ENDPOINT ROOM NAME TOKEN_FILE [--reconnect]`. The latest reconnection
// token is written to TOKEN_FILE after every join; events go to stdout as JSON lines.
import fs from "node:fs";
import { Bot } from "./bot.js";

const [endpoint, room, name, tokenFile, mode] = process.argv.slice(2);
const bot = new Bot({ endpoint, room, name, shotSeed: 77, thinkMs: Number(process.env.BOT_THINK_MS || 0) });
const say = (event, fields = {}) => process.stdout.write(JSON.stringify({ event, ...fields }) + "\n");
const keepToken = () => fs.writeFileSync(tokenFile, bot.token);

bot.listeners.add((m) => {
  if (m.type === "start") {
    keepToken();
    say("start", { matchId: m.payload.matchId, seat: m.payload.seat, shotNo: m.payload.board.shotNo, posBits: m.payload.board.posBits });
  } else if (m.type === "outcome") {
    say("outcome", { shotNo: m.payload.shotNo, posBits: m.payload.board.posBits });
  } else if (m.type === "end") {
    say("end", m.payload);
  } else if (m.type === "left") {
    say("left", m.payload);
    process.exit(0);
  }
});

try {
  if (mode === "--reconnect") await bot.reconnect(fs.readFileSync(tokenFile, "utf8"));
  else await bot.join();
  keepToken();
  say("joined", { sessionId: bot.room.sessionId });
} catch (err) {
  say("failed", { message: err.message, code: err.code });
  process.exit(3);
}
