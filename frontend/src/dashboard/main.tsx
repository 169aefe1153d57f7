import '../styles/base.css';
import { bootDashboard } from './bootDashboard';

bootDashboard();
